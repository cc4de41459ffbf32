#pragma once
#include "../../src/ui/twips.h"
