#pragma once
#include "report/core/summary.h"
