#pragma once
#include "report/cli/summary.h"
