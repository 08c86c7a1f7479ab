// SPDX-License-Identifier: MIT
#include "platform/key_state.h"

Uint8* key_state = nullptr;
