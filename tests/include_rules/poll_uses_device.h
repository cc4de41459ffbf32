#pragma once
#include "core/state.h"
#include "device/frame_build.h"
#include <cstdint>
#include <sys/stat.h>
