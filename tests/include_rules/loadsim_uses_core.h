#pragma once
#include "core/numbers.h"
#include "loadsim/load.h"
