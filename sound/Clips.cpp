// SPDX-License-Identifier: MIT
#include "Clips.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "ClipFiles.h"
#include "SoundLibraries.h"

namespace {

// Frames asked of libsndfile at a time: at the most channels a clip may have (32), a block
// is 64 KiB.
constexpr sf_count_t BlockFrames = 1024;

// A file's bytes as libsndfile reads a file: it seeks about in the header and reads the
// samples in blocks.
class MemoryFile {
  public:
    explicit MemoryFile(std::string_view bytes) : bytes(bytes) {}

    static SF_VIRTUAL_IO Io() { return {Length, Seek, Read, Write, Tell}; }

  private:
    static MemoryFile& Of(void* self) { return *static_cast<MemoryFile*>(self); }
    static sf_count_t Length(void* self) { return static_cast<sf_count_t>(Of(self).bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
        MemoryFile& file = Of(self);
        const sf_count_t from = whence == SEEK_SET   ? 0
                                : whence == SEEK_CUR ? file.at
                                                     : Length(self);
        file.at = std::clamp<sf_count_t>(from + offset, 0, Length(self));
        return file.at;
    }
    static sf_count_t Read(void* to, sf_count_t count, void* self) {
        MemoryFile& file = Of(self);
        const sf_count_t n = std::clamp<sf_count_t>(Length(self) - file.at, 0, count);
        std::memcpy(to, file.bytes.data() + file.at, static_cast<std::size_t>(n));
        file.at += n;
        return n;
    }
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* self) { return Of(self).at; }

    std::string_view bytes;
    sf_count_t at = 0;
};

struct CloseSoundFile {
    const SoundFileLibrary* sndfile;
    void operator()(SNDFILE* file) const { sndfile->close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, CloseSoundFile>;

// The header's rate and channels as the server takes them, or none when it cannot play
// them. The channel count is checked while still an int: the format keeps it in 8 bits,
// where 257 channels would become 1 and the sound play 257 times too long.
std::optional<pa_sample_spec> PlayableFormat(const PulseLibrary& pulse, const SF_INFO& info) {
    if (info.channels < 1 || info.channels > static_cast<int>(PA_CHANNELS_MAX) ||
        info.samplerate < static_cast<int>(MinClipRate))
        return std::nullopt;
    const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<uint32_t>(info.samplerate),
                                static_cast<uint8_t>(info.channels)};
    if (!pulse.sample_spec_valid(&format)) return std::nullopt;  // above the highest rate
    return format;
}

// Room for `more` samples, growing as a vector does but never past `most`, which the
// caller has checked the samples stay within.
void MakeRoom(std::vector<short>& samples, std::size_t more, std::size_t most) {
    const std::size_t needed = samples.size() + more;
    if (needed <= samples.capacity()) return;
    samples.reserve(std::min(most, std::max(needed, 2 * samples.capacity())));
}

// Every sample to the end of the file, a block at a time, so that what is held is what
// the file holds and never what its header claims: a FLAC header may give no length (the
// largest count comes back) or any length at all. None past `maxFrames`.
std::optional<std::vector<short>> ReadToEnd(const SoundFileLibrary& sndfile, SNDFILE* file,
                                            const SF_INFO& info, std::size_t maxFrames) {
    const auto channels = static_cast<std::size_t>(info.channels);
    const std::size_t most = maxFrames * channels;
    std::vector<short> samples;
    // An honest header spares the regrowing; only one within the cap is believed.
    if (info.frames > 0 && static_cast<std::size_t>(info.frames) <= maxFrames)
        samples.reserve(static_cast<std::size_t>(info.frames) * channels);
    std::vector<short> block(static_cast<std::size_t>(BlockFrames) * channels);
    for (;;) {
        const sf_count_t frames = sndfile.readf_short(file, block.data(), BlockFrames);
        if (frames <= 0) break;
        const std::size_t count = static_cast<std::size_t>(frames) * channels;
        if (count > most - samples.size()) return std::nullopt;
        MakeRoom(samples, count, most);
        samples.insert(samples.end(), block.begin(), block.begin() + static_cast<long>(count));
    }
    samples.shrink_to_fit();
    return samples;
}

}  // namespace

std::size_t MaxClipFrames(const pa_sample_spec& format) {
    return std::min(MaxClipSamples / format.channels, std::size_t{MaxClipSeconds} * format.rate);
}

std::optional<Clip> DecodeClip(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(MaxClipFileBytes)) return std::nullopt;
    const PulseLibrary* pulse = OpenPulse();
    const SoundFileLibrary* sndfile = OpenSoundFile();
    if (!pulse || !sndfile) return std::nullopt;
    MemoryFile memory(bytes);
    SF_VIRTUAL_IO io = MemoryFile::Io();
    SF_INFO info{};
    const SoundFile file(sndfile->open_virtual(&io, SFM_READ, &info, &memory),
                         CloseSoundFile{sndfile});
    if (!file) return std::nullopt;
    const std::optional<pa_sample_spec> format = PlayableFormat(*pulse, info);
    if (!format) return std::nullopt;
    std::optional<std::vector<short>> samples =
        ReadToEnd(*sndfile, file.get(), info, MaxClipFrames(*format));
    if (!samples || samples->empty()) return std::nullopt;
    return Clip{*format, std::move(*samples)};
}

void Clips::Read(const std::vector<std::string>& names, const std::vector<std::string>& folders,
                 std::stop_token stop) {
    // Each file is decoded as it comes, and its bytes let go before the next is taken.
    ClipFileReader files(names, folders, static_cast<std::size_t>(MaxClipFileBytes));
    for (const std::string& name : names) {
        std::optional<std::string> file;
        if (!files.Next(file, stop)) return;
        byName.insert_or_assign(name, file ? DecodeClip(*file) : std::nullopt);
    }
}

const Clip* Clips::Find(const std::string& name) const {
    const auto known = byName.find(name);
    return known != byName.end() && known->second ? &*known->second : nullptr;
}
