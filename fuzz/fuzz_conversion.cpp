// SPDX-License-Identifier: MIT
// libFuzzer target: the text-to-integer conversions against independent readings of their rules.
#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzcheck::AbortOn(fuzzcheck::ConversionProblem(QByteArray(reinterpret_cast<const char *>(data), int(size))));
    return 0;
}
