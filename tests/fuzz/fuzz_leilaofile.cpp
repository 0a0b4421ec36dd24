// Feeds arbitrary bytes to the auction import file reader and its validation pass. A refusal is an
// ImportError (or another std::exception with a message); anything else (a crash, a hang, a sanitizer
// report) is a fault.

#include "app/import/importerror.h"
#include "app/import/leilaofile.h"

#include <QByteArray>

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        LeilaoFile::fromBytes(bytes).check();
    } catch (const std::exception &) {
    }
    return 0;
}
