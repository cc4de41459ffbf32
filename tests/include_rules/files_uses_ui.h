#pragma once
#include "ui/twips.h"
