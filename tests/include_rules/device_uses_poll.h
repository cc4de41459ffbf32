#pragma once
#include "core/state.h"
#include "poll/sequencer.h"
