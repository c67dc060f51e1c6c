// Calls down, as it may.
#pragma once
#include "low/b.h"
