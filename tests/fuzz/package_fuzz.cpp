// The package reader: the program image of an ELF file, the records of a
// package, the names of attached files and the header's program text.
// Nothing is extracted.
#include "fuzz_support.h"

#include "engine/package.h"

#include <cstdlib>

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (programImageEnd(bytes) > size)
        std::abort();
    const PackageLayout layout = parsePackage(bytes);
    for (const PackageRecord &record : layout.records) {
        if (record.offset < 0 || record.size < 0 || record.offset + record.size > qint64(size))
            std::abort();
        attachedFileName(record.rawName);
    }
    if (layout.hasHeader)
        decodePackageHeader(layout.header);
    decodePackageHeader(bytes);
    attachedFileName(bytes);
    return 0;
}
