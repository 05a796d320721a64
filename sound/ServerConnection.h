// SPDX-License-Identifier: MIT
// The connection to the desktop's sound server, made again whenever the server is lost,
// and the count of its outputs, taken when it first answers.
#pragma once

#include <string>

#include "SoundLibraries.h"

// Everything here runs on libpulse's loop thread, or with its loop locked.
class ServerConnection {
  public:
    // What the connection tells of itself, with the loop locked.
    class Listener {
      public:
        // The server has answered: streams may be opened.
        virtual void Connected() = 0;
        // The connection is going, or gone: its streams are to be closed now.
        virtual void Disconnecting() = 0;
        // There is no server to take a sound now.
        virtual void Unavailable() = 0;
        // Once, when the server first answers: its outputs; 0 for no server at start.
        virtual void OutputsCounted(int count) = 0;

      protected:
        ~Listener() = default;
    };

    // The application's name and desktop entry, as the server's mixer shows them.
    ServerConnection(const PulseLibrary& pulse, pa_mainloop_api* api, std::string name,
                     std::string id, Listener& listener);
    // With the loop stopped.
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // False when the loop could not give the connection its timer: nothing connects then.
    bool Usable() const { return retry != nullptr; }
    // A new connection at the loop's next turn, in place of any there is.
    void ConnectSoon() { RetryIn(0); }
    // A connection that has stopped answering: replaced at the loop's next turn. It stays
    // for now, as this runs inside its callbacks.
    void Replace();
    bool Replacing() const { return replacing; }
    // Connected, or on the way; else down.
    bool Up() const;
    // The connection if the server has answered it, else null.
    pa_context* Ready() const;
    // The connection's last failure was the server's silence for libpulse's half minute.
    bool TimedOut() const;

  private:
    void RetryIn(pa_usec_t delay);
    static void RetryNow(pa_mainloop_api*, pa_time_event*, const timeval*, void* self);
    void Connect();
    void Drop();
    static void ContextState(pa_context* c, void* self);
    void CountOutputs();
    static void SinkListed(pa_context* c, const pa_sink_info*, int last, void* self);
    void Count(int outputs);

    const PulseLibrary& pulse;
    pa_mainloop_api* const api;
    const std::string name;
    const std::string id;
    Listener& listener;

    pa_time_event* retry = nullptr;
    pa_usec_t retryDelay;
    pa_context* context = nullptr;
    bool replacing = false;  // the connection is to be replaced at the next turn of the loop
    bool answered = false;   // the server has accepted a connection once
    bool counted = false;
    int sinksSeen = 0;
};
