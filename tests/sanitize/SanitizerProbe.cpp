// SPDX-License-Identifier: MIT
// Does one faulty thing on purpose, so that the sanitized build shows it still catches it:
//   leak       loses a block allocated here (LeakSanitizer must report it at exit)
//   overflow   overflows a signed int (UBSan must stop the program there)
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A global the optimiser must keep: the block is lost when the pointer is overwritten.
void* volatile lost = nullptr;

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "leak") == 0) {
        lost = std::malloc(7);
        lost = nullptr;
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "overflow") == 0) {
        // argc keeps the sum out of the compiler's reach.
        const int sum = INT_MAX - 1 + argc;
        std::printf("went on past the overflow: %d\n", sum);
        return 0;
    }
    std::fprintf(stderr, "usage: %s leak|overflow\n", argv[0]);
    return 2;
}
