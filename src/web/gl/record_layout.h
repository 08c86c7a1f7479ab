// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "web/gl/command_list.h"

// The command list's records as the compiler lays them out, written as JSON
// for whoever reads them from memory: the test build's capture, and the WebGL
// backend, which reads each DrawState by it (webgl_backend.js).

// One field of a record: its name, its offset in bytes, its word type (f32, i32 or u32) and its count of words.
struct Field {
    const char* name;
    std::size_t offset;
    const char* type;
    std::size_t count;
};

template <class T, class F>
const char* type_of(F T::*)
{
    using Word = typename std::remove_all_extents<F>::type;
    return std::is_floating_point<Word>::value ? "f32" : std::is_signed<Word>::value ? "i32" : "u32";
}

// The two clang-format releases of Debian 12 and 13 lay out a braced macro body differently.
// clang-format off
#define FIELD(T, f) (Field{#f, offsetof(T, f), type_of(&T::f), sizeof(T::f) / 4})
// clang-format on

// Appends `"name":{"words":N,"fields":[[name, word, type, count]...]}` to out, which is not empty, with a
// comma where out does not end in "{".
void describe(std::string& out, const char* name, std::size_t size, std::initializer_list<Field> fields);
// Appends the DrawState's description.
void describe_draw_state(std::string& out);
