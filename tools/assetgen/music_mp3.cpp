// MP3 encoding of the generated music through libmp3lame.
#include <lame/lame.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "tools/assetgen/synth_dsp.h"

namespace synth {
namespace {

struct LameCloser {
    void operator()(lame_global_flags* gf) const { lame_close(gf); }
};

}  // namespace

// Encodes the whole piece in memory and writes it only at the end, because the first frame can be
// filled in only after the last samples are encoded. Any encoder error returns false before the
// file is touched.
bool WriteMp3(const std::filesystem::path& path, const Buffer& samples, int kbps) {
    std::unique_ptr<lame_global_flags, LameCloser> gf(lame_init());
    if (!gf) return false;
    lame_set_num_channels(gf.get(), 1);
    lame_set_in_samplerate(gf.get(), kRate);
    lame_set_out_samplerate(gf.get(), kRate);
    lame_set_mode(gf.get(), MONO);
    lame_set_brate(gf.get(), kbps);
    lame_set_quality(gf.get(), 7);  // fast; the stand-ins need no finer psychoacoustics
    lame_set_bWriteVbrTag(gf.get(), 1);
    // Without an automatic ID3 tag the output begins with the reserved Info frame, which the copy
    // to the start of out relies on.
    lame_set_write_id3tag_automatic(gf.get(), 0);
    if (lame_init_params(gf.get()) < 0) return false;

    std::vector<uint8_t> out;
    std::vector<unsigned char> chunk;
    constexpr int kBlock = 8192;
    // Room for LAME's worst case for one block: 8192 samples need 10240 + 7200 = 17440 bytes.
    chunk.resize(static_cast<size_t>(kBlock * 5 / 4 + 7200));
    for (size_t pos = 0; pos < samples.size(); pos += kBlock) {
        int n = static_cast<int>(std::min<size_t>(kBlock, samples.size() - pos));
        int got = lame_encode_buffer_ieee_float(gf.get(), samples.data() + pos, nullptr, n,
                                                chunk.data(), static_cast<int>(chunk.size()));
        if (got < 0) return false;
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
    }
    // The encoder still holds samples back after the last block; without the flush the end would
    // be lost.
    int got = lame_encode_flush(gf.get(), chunk.data(), static_cast<int>(chunk.size()));
    if (got < 0) return false;
    out.insert(out.end(), chunk.begin(), chunk.begin() + got);

    // LAME left an empty first frame for the Info tag, which carries the delay and padding.
    unsigned char tag[4096];
    size_t tagBytes = lame_get_lametag_frame(gf.get(), tag, sizeof tag);
    // A result larger than the buffer means the tag did not fit, so nothing is copied then.
    if (tagBytes > 0 && tagBytes <= sizeof tag && tagBytes <= out.size())
        std::memcpy(out.data(), tag, tagBytes);
    return WriteBytes(path, out);
}

}  // namespace synth
