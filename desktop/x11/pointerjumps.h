// SPDX-License-Identifier: MIT
// X button events taken where the pointer last moved (see pointertrail.h), before Qt reads them.
#pragma once

// For the whole program; does nothing off X11.
void KeepClicksWherePointerMoved();
