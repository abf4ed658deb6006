// The start of a project's lock file (at most the 4 KiB the lock reads of it): the holder it
// names. Nothing is named from fewer than three ended lines or by no positive process id, and
// a holder named reads back the same from the three lines a lock file gives it.
#include "FuzzSupport.h"
#include "LockHolder.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    const std::string_view text = fuzz::Bytes(data, std::min<size_t>(size, 4096));
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    const LockHolder holder = ReadLockHolder(bytes);
    if (!holder.named)
        return 0;
    fuzz::Check(holder.pid > 0, "lock holder: named by a process id that is not positive");
    fuzz::Check(bytes.count('\n') >= 3, "lock holder: named by fewer than three ended lines");
    fuzz::Check(!holder.program.contains('\n'), "lock holder: a program name holds a line end");
    const QByteArray written = QByteArray::number(holder.pid) + '\n' + holder.program + '\n' +
                               holder.host.toUtf8() + '\n';
    const LockHolder again = ReadLockHolder(written);
    fuzz::Check(again.named && again.pid == holder.pid && again.program == holder.program &&
                    again.host == holder.host,
                "lock holder: the holder named does not read back from its lines");
    return 0;
}
