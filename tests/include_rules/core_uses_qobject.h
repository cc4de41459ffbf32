#pragma once
#include   <QObject>
