// SPDX-License-Identifier: MIT
#include "Clips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "Lookup.h"
#include "SoundLibraries.h"

namespace {

// Frames asked of libsndfile at a time: at the most channels a clip may have (32), a block
// is 64 KiB.
constexpr sf_count_t BlockFrames = 1024;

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
        info.samplerate < 1)
        return std::nullopt;
    const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<uint32_t>(info.samplerate),
                                static_cast<uint8_t>(info.channels)};
    if (!pulse.sample_spec_valid(&format)) return std::nullopt;  // above the highest rate
    return format;
}

// Room for `more` samples, growing as a vector does but never past MaxClipSamples, which
// the caller has checked the samples stay within.
void MakeRoom(std::vector<short>& samples, std::size_t more) {
    const std::size_t needed = samples.size() + more;
    if (needed <= samples.capacity()) return;
    samples.reserve(std::min(MaxClipSamples, std::max(needed, 2 * samples.capacity())));
}

// Every sample to the end of the file, a block at a time, so that what is held is what
// the file holds and never what its header claims: a FLAC header may give no length (the
// largest count comes back) or any length at all. None past MaxClipSamples.
std::optional<std::vector<short>> ReadToEnd(const SoundFileLibrary& sndfile, SNDFILE* file,
                                            const SF_INFO& info) {
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<short> samples;
    // An honest header spares the regrowing; only one within the cap is believed.
    if (info.frames > 0 && static_cast<std::size_t>(info.frames) <= MaxClipSamples / channels)
        samples.reserve(static_cast<std::size_t>(info.frames) * channels);
    std::vector<short> block(static_cast<std::size_t>(BlockFrames) * channels);
    for (;;) {
        const sf_count_t frames = sndfile.readf_short(file, block.data(), BlockFrames);
        if (frames <= 0) break;
        const std::size_t count = static_cast<std::size_t>(frames) * channels;
        if (count > MaxClipSamples - samples.size()) return std::nullopt;
        MakeRoom(samples, count);
        samples.insert(samples.end(), block.begin(), block.begin() + static_cast<long>(count));
    }
    samples.shrink_to_fit();
    return samples;
}

}  // namespace

std::optional<Clip> DecodeClip(const QString& path) {
    if (QFileInfo(path).size() > MaxClipFileBytes) return std::nullopt;
    const PulseLibrary* pulse = OpenPulse();
    const SoundFileLibrary* sndfile = OpenSoundFile();
    if (!pulse || !sndfile) return std::nullopt;
    SF_INFO info{};
    const SoundFile file(sndfile->open(QFile::encodeName(path).constData(), SFM_READ, &info),
                         CloseSoundFile{sndfile});
    if (!file) return std::nullopt;
    const std::optional<pa_sample_spec> format = PlayableFormat(*pulse, info);
    if (!format) return std::nullopt;
    std::optional<std::vector<short>> samples = ReadToEnd(*sndfile, file.get(), info);
    if (!samples || samples->empty()) return std::nullopt;
    return Clip{*format, std::move(*samples)};
}

const Clip* Clips::Find(const std::string& name) {
    auto known = byName.find(name);
    if (known == byName.end()) {
        const QString path = SoundFilePath(QString::fromStdString(name), QDir::currentPath(),
                                           QCoreApplication::applicationDirPath());
        known = byName.emplace(name, path.isEmpty() ? std::nullopt : DecodeClip(path)).first;
    }
    return known->second ? &*known->second : nullptr;
}
