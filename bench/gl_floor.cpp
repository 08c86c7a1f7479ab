// SPDX-License-Identifier: MIT
// The GL's own cost of a frame: the calls of one recorded frame of a scene
// (testkit.frame_calls bin), loaded once and issued again in a tight loop with the
// same arguments, in a window of the real display set-up. Only the decoding
// of the compact list lies between two calls.
//
//   gl_floor [--frames N] SCENE=CALL_LIST ...
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "bench_scenes.h"
#include "platform/events.h"

// The opcodes of testkit/frame_calls.py, in its order.
enum Opcode : std::uint8_t {
    // The values count up from 0 and are the bytes stored in the call lists, so inserting or
    // reordering a name changes the meaning of every later opcode: op_begin is 0, op_swap is 16.
    op_begin,
    op_end,
    op_vertex3f,
    op_vertex2f,
    op_color4f,
    op_clear,
    op_viewport,
    op_load_identity,
    op_matrix_mode,
    op_push_matrix,
    op_pop_matrix,
    op_mult_matrixf,
    op_mult_matrixd,
    op_translatef,
    op_translated,
    op_fogf,
    op_swap
};

// Reads the arguments of one call from an unaligned byte stream.
class CallReader {
public:
    // Keeps only a pointer into the caller's bytes, so the call list must outlive the reader.
    explicit CallReader(const std::uint8_t* at) : at(at) {}
    template <class T>
    T next()
    {
        T value;
        // Copying avoids a misaligned load: a one-byte opcode precedes its arguments, so after a
        // glBegin record of 1 + 4 bytes the next opcode sits at offset 5. The bytes are taken in
        // the machine's own order.
        memcpy(&value, at, sizeof value);
        at += sizeof value;
        return value;
    }
    const std::uint8_t* position() const { return at; }

private:
    const std::uint8_t* at;
};

// Issues every call of the list once; false when it holds an unknown opcode.
static bool replay(const std::vector<std::uint8_t>& calls)
{
    const std::uint8_t* end = calls.data() + calls.size();
    CallReader in(calls.data());
    while (in.position() < end) {
        switch (in.next<std::uint8_t>()) {
        case op_begin: glBegin(in.next<GLenum>()); break;
        case op_end: glEnd(); break;
        case op_vertex3f: {
            // Declarators are initialised left to right, while the order in which function
            // arguments are evaluated is unspecified. Reading into named values first keeps x, y,
            // z in stream order; the other multi-argument cases do the same.
            const GLfloat x = in.next<GLfloat>(), y = in.next<GLfloat>(), z = in.next<GLfloat>();
            glVertex3f(x, y, z);
            break;
        }
        case op_vertex2f: {
            const GLfloat x = in.next<GLfloat>(), y = in.next<GLfloat>();
            glVertex2f(x, y);
            break;
        }
        case op_color4f: {
            const GLfloat r = in.next<GLfloat>(), g = in.next<GLfloat>(), b = in.next<GLfloat>(),
                          a = in.next<GLfloat>();
            glColor4f(r, g, b, a);
            break;
        }
        case op_clear: glClear(in.next<GLbitfield>()); break;
        case op_viewport: {
            const GLint x = in.next<GLint>(), y = in.next<GLint>();
            const GLsizei w = in.next<GLsizei>(), h = in.next<GLsizei>();
            glViewport(x, y, w, h);
            break;
        }
        case op_load_identity: glLoadIdentity(); break;
        case op_matrix_mode: glMatrixMode(in.next<GLenum>()); break;
        case op_push_matrix: glPushMatrix(); break;
        case op_pop_matrix: glPopMatrix(); break;
        case op_mult_matrixf: {
            GLfloat m[16];
            for (GLfloat& v : m) v = in.next<GLfloat>();
            glMultMatrixf(m);
            break;
        }
        case op_mult_matrixd: {
            GLdouble m[16];
            for (GLdouble& v : m) v = in.next<GLdouble>();
            glMultMatrixd(m);
            break;
        }
        case op_translatef: {
            const GLfloat x = in.next<GLfloat>(), y = in.next<GLfloat>(), z = in.next<GLfloat>();
            glTranslatef(x, y, z);
            break;
        }
        case op_translated: {
            const GLdouble x = in.next<GLdouble>(), y = in.next<GLdouble>(), z = in.next<GLdouble>();
            glTranslated(x, y, z);
            break;
        }
        case op_fogf: {
            // Read ahead of the call so that the name is surely consumed before the value.
            const GLenum name = in.next<GLenum>();
            glFogf(name, in.next<GLfloat>());
            break;
        }
        case op_swap: SDL_GL_SwapBuffers(); break;
        // Records carry no length, so an unknown opcode cannot be skipped. The calls before it
        // have already been issued.
        default: return false;
        }
    }
    return true;
}

static const int untimed_frames = 10;

int main(int argc, char** argv)
{
    const FrameOptions options = parse_frame_options(argc, argv);
    if (!open_bench_window()) return 1;
    int status = 0;
    for (const char* arg : options.rest) {
        // atoi stops at the '=', so "2=calls.bin" gives scene 2 and the path "calls.bin".
        const int scene = atoi(arg);
        const char* path = strchr(arg, '=');
        std::ifstream file(path ? path + 1 : arg, std::ios::binary);
        // A file that cannot be opened yields an empty vector, which the next test reports
        // together with a missing '='. The remaining arguments still run, but the exit status
        // becomes 1.
        const std::vector<std::uint8_t> calls{std::istreambuf_iterator<char>(file),
                                              std::istreambuf_iterator<char>()};
        if (!path || calls.empty()) {
            printf("gl_floor: no call list in %s\n", arg);
            status = 1;
            continue;
        }
        // These replays also vet the list: they pass through every opcode, so the timed loop can
        // ignore the result of replay for the same bytes.
        for (int i = 0; i < untimed_frames; ++i)
            if (!replay(calls)) {
                printf("gl_floor: unknown call in %s\n", arg);
                SDL_Quit();
                return 1;
            }
        // Finishes the untimed work before the clock starts, or the first sample would pay for it.
        glFinish();
        // The same steps surround the drawing here as in frame_bench, so that the two medians can
        // be compared.
        const std::vector<double> ms = time_frames(options.frames, [&] {
            quit_requested();
            replay(calls);
            glFinish();
        });
        print_frame_times("floor", scene, ms);
    }
    SDL_Quit();
    return status;
}
