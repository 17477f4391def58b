#pragma once
#include "app/launcher.h"
