// SPDX-License-Identifier: MIT
// Makes each kind of report on purpose, so the sanitizer stage can show that
// its settings turn a report into a failed run: overflow, undefined, leak.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    if (kind == "overflow") {
        char* buffer = new char[8];
        volatile std::size_t size = 9;
        std::memset(buffer, 1, size);
        std::printf("%d\n", buffer[0]);
        delete[] buffer;
    } else if (kind == "undefined") {
        volatile int big = 0x7fffffff;
        std::printf("%d\n", big + 1);
    } else if (kind == "leak") {
        char* lost = new char[32];
        std::memset(lost, 1, 32);
        lost = nullptr;
    } else {
        std::puts("usage: sanitizer_canary overflow|undefined|leak");
        return 1;
    }
    return 0;
}
