#pragma once
#include "chart/curve_chart.h"
#include "ui/twips.h"
