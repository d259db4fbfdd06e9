// SPDX-License-Identifier: MIT
// The desktop's door.
#include "desktop.h"

Desktop::~Desktop() = default;
