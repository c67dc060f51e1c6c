// Includes a, which includes it.
#pragma once
#include "low/a.h"
