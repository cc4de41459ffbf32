#pragma once
#include <QtGlobal>
