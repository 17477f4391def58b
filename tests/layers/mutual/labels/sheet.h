#pragma once
#include "views/list.h"
