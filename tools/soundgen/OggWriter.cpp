#include "tools/soundgen/OggWriter.h"

#include <vorbis/vorbisenc.h>

// The decoder's implementation lives in libstb; only the declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cmath>
#include <cstdlib>

#include <algorithm>
#include <cstdio>

namespace soundgen {

namespace {

bool writePage(FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) ==
               static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) ==
               static_cast<size_t>(page.body_len);
}

}  // namespace

bool writeOgg(const std::string& path, const Buffer& b, float quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, quality) != 0) {
        vorbis_info_clear(&info);
        std::fclose(f);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "soundgen");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);  // one stream per file: a fixed serial keeps the output reproducible

    bool ok = true;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ok && ogg_stream_flush(&stream, &page) != 0)
        ok = writePage(f, page);  // audio starts on a new page

    // Feed the samples in blocks, then the end of the stream (a write of 0); write each page as it fills.
    auto drain = [&] {
        while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ok && ogg_stream_pageout(&stream, &page) != 0) ok = writePage(f, page);
            }
        }
    };
    constexpr size_t kChunk = 4096;
    for (size_t fed = 0; ok && fed < b.size();) {
        const size_t n = std::min(kChunk, b.size() - fed);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) buffer[0][i] = std::clamp(b[fed + i], -1.0f, 1.0f);
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        fed += n;
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ok && ogg_stream_flush(&stream, &page) != 0) ok = writePage(f, page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(f) == 0 && ok;
}

namespace {

// The decoded file's peak, 0..1 (as the game's decoder reads it), or a negative value on failure.
double decodedPeak(const std::string& path) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &pcm);
    if (frames <= 0 || !pcm) return -1;
    int peak = 0;
    for (long i = 0; i < static_cast<long>(frames) * channels; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
    std::free(pcm);
    return peak / 32767.0;
}

}  // namespace

bool writeOggAtPeak(const std::string& path, const Buffer& b, float quality) {
    const double wanted = peakOf(b);
    if (wanted <= 0) return writeOgg(path, b, quality);
    // The coded peak of a noisy sound wanders with the gain, so the attempts are kept apart and the one
    // closest to the wanted peak without passing it is written last.
    double gain = 1, bestGain = 1, bestError = -1e9;
    Buffer scaled;
    for (int attempt = 0; attempt < 16; ++attempt) {
        scaled = b;
        for (float& v : scaled) v *= static_cast<float>(gain);
        if (!writeOgg(path, scaled, quality)) return false;
        const double got = decodedPeak(path);
        if (got <= 0) return false;
        const double errorDb = 20 * std::log10(got / wanted);
        if (errorDb <= 0.02 && errorDb > bestError) {
            bestError = errorDb;
            bestGain = gain;
        }
        if (errorDb <= 0.02 && errorDb > -0.05) return true;
        gain *= wanted / got * std::pow(10.0, -0.01 / 20);
    }
    scaled = b;
    for (float& v : scaled) v *= static_cast<float>(bestGain);
    return writeOgg(path, scaled, quality);
}

}  // namespace soundgen
