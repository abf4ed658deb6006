// The link's frames as they arrive from a marquee: cut into frames and joined into
// messages; every frame taken is encoded again and cut back to the same frame.
#include "FuzzSupport.h"
#include "LinkFrame.h"

#include <cstring>

using namespace linkframe;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    FrameReader reader;
    MessageAssembler assembler;
    // Fed in two pieces, as a transport may deliver them.
    const size_t half = size / 2;
    reader.Feed(data, half);
    Frame frame;
    auto take = [&] {
        while (reader.Next(frame)) {
            if (assembler.Add(frame) != MessageAssembler::Incomplete)
                assembler = MessageAssembler();
            if (frame.offset == 0 && frame.length == frame.header.totalLength &&
                frame.length <= kMaxSegment) {
                std::vector<uint8_t> wire;
                EncodeFrame(frame.header, frame.data, frame.length, 0, wire);
                FrameReader back;
                back.Feed(wire.data(), wire.size());
                Frame again;
                fuzz::Check(back.Next(again), "link frame: an encoded frame is not cut again");
                fuzz::Check(again.length == frame.length &&
                                std::memcmp(again.data, frame.data, frame.length) == 0 &&
                                again.header.code == frame.header.code &&
                                again.header.status == frame.header.status &&
                                again.header.sequence == frame.header.sequence,
                            "link frame: an encoded frame is cut to another");
            }
        }
    };
    take();
    reader.Feed(data + half, size - half);
    take();
    return 0;
}
