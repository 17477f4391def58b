#pragma once
#include "labels/sheet.h"
