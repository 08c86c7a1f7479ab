// SPDX-License-Identifier: MIT
#include "web/gl/record_layout.h"

// Writes a record's compiled layout as one JSON member, counted in 4-byte words, onto a string
// whose enclosing braces are the caller's to write.
void describe(std::string& out, const char* name, std::size_t size, std::initializer_list<Field> fields)
{
    out += std::string(out.back() == '{' ? "" : ",") + "\"" + name + "\":{\"words\":" + std::to_string(size / 4) +
           ",\"fields\":[";
    bool first = true;
    for (const Field& f : fields) {
        // Offsets turn from bytes into words here: a field at byte 64 is written as word 16.
        out += std::string(first ? "" : ",") + "[\"" + f.name + "\"," + std::to_string(f.offset / 4) + ",\"" +
               f.type + "\"," + std::to_string(f.count) + "]";
        first = false;
    }
    out += "]}";
}

void describe_draw_state(std::string& out)
{
    // A field missing from this list is missing from the JSON, so a reader going by it cannot find
    // that field.
    describe(out, "DrawState", sizeof(DrawState),
             {FIELD(DrawState, modelview), FIELD(DrawState, projection), FIELD(DrawState, fog_colour),
              FIELD(DrawState, fog_start), FIELD(DrawState, fog_end), FIELD(DrawState, fog),
              FIELD(DrawState, texturing), FIELD(DrawState, blend), FIELD(DrawState, blend_source),
              FIELD(DrawState, blend_destination)});
}
