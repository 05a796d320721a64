// SPDX-License-Identifier: MIT
// The streams the sounds play on: one opened ahead for the next sound, one holding a sound
// until the server confirms it, one sounding.
#pragma once

#include <functional>
#include <string>

#include "Clips.h"
#include "ServerConnection.h"

// Everything here runs on libpulse's loop thread, or with its loop locked.
class SoundStreams {
  public:
    // `name` names each stream in the server's mixer; `refused` is called for a sound the
    // server could not take, still fresh enough to be answered another way.
    SoundStreams(const PulseLibrary& pulse, ServerConnection& connection, std::string name,
                 std::function<void()> refused);
    SoundStreams(const SoundStreams&) = delete;
    SoundStreams& operator=(const SoundStreams&) = delete;

    // The format of the stream opened ahead before any sound is asked for.
    void SetStandbyFormat(const pa_sample_spec& format) { standbyFormat = format; }
    // The newest sound asked for, replacing any still waiting; played once a stream can
    // take it.
    void Want(const Clip& clip);
    // On the connection the server has answered: a stream opened ahead if there is none,
    // in the waiting sound's format, and the sound given to it once it is ready.
    void Serve();
    // Every stream closed, as their connection goes.
    void CloseAll();
    // The waiting sound refused.
    void Refuse();

  private:
    bool Fresh(pa_usec_t askedAt) const;
    void OpenNext(const pa_sample_spec& format);
    void Close(pa_stream*& s);
    static void NextState(pa_stream* s, void* self);
    static void PlayingState(pa_stream* s, void* self);
    void Failed(pa_stream*& s);
    void Feed();
    void Hold(const Clip& clip);
    static void Held(pa_stream* s, int success, void* self);
    static void Drained(pa_stream* s, int, void* self);

    const PulseLibrary& pulse;
    ServerConnection& connection;
    const std::string name;
    const std::function<void()> refused;

    pa_stream* playing = nullptr;   // confirmed, sounding or draining
    pa_stream* starting = nullptr;  // holds the next sound, corked, until the server answers
    pa_usec_t startingAt = 0;       // when that sound was asked for
    pa_stream* next = nullptr;      // opened ahead, corked
    bool nextReady = false;         // confirmed by the server
    pa_sample_spec nextFormat{};
    pa_sample_spec standbyFormat{PA_SAMPLE_S16NE, 44100, 1};
    const Clip* wanted = nullptr;  // the newest sound asked for, not yet written
    pa_usec_t wantedAt = 0;
};
