// SPDX-License-Identifier: MIT
// libFuzzer target: decoding a picture file as a Windows bitmap.
#include "checks.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzcheck::AbortOn(fuzzcheck::BitmapProblem(QByteArray(reinterpret_cast<const char *>(data), int(size))));
    return 0;
}
