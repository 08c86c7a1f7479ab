/*
 * Defines the key-state pointer, which is null until something assigns it.
 */
#include "shell/key_state.h"

Uint8* key_state = nullptr;
