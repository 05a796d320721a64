#include "BoardCheck.h"

#include "Generate.h"

std::string CheckBoard(uint32_t seed) {
    GenerateBoard({}, seed);
    return {};  // the checks themselves are still to come
}
