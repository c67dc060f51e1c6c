// Includes the layer above it.
#pragma once
#include "high/loop.h"
#include "low/b.h"
