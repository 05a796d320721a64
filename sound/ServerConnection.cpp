// SPDX-License-Identifier: MIT
#include "ServerConnection.h"

#include <pulse/timeval.h>

#include <algorithm>
#include <utility>

namespace {

// A server that went away is looked for again soon, then less often.
constexpr pa_usec_t FirstRetryUs = 100 * PA_USEC_PER_MSEC;
constexpr pa_usec_t LongestRetryUs = 2 * PA_USEC_PER_SEC;

}  // namespace

ServerConnection::ServerConnection(const PulseLibrary& pulse, pa_mainloop_api* api,
                                   std::string name, std::string id, Listener& listener)
    : pulse(pulse),
      api(api),
      name(std::move(name)),
      id(std::move(id)),
      listener(listener),
      retry(api->time_new(api, nullptr, &ServerConnection::RetryNow, this)),
      retryDelay(FirstRetryUs) {}

ServerConnection::~ServerConnection() {
    if (retry) api->time_free(retry);
    Drop();
}

void ServerConnection::Replace() {
    replacing = true;
    RetryIn(0);
}

bool ServerConnection::Up() const {
    return context && PA_CONTEXT_IS_GOOD(pulse.context_get_state(context));
}

pa_context* ServerConnection::Ready() const {
    return context && pulse.context_get_state(context) == PA_CONTEXT_READY ? context : nullptr;
}

bool ServerConnection::TimedOut() const {
    return context && pulse.context_errno(context) == PA_ERR_TIMEOUT;
}

void ServerConnection::RetryIn(pa_usec_t delay) {
    timeval when;
    pulse.gettimeofday(&when);
    api->time_restart(retry, pulse.timeval_add(&when, delay));
}

void ServerConnection::RetryNow(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* connection = static_cast<ServerConnection*>(self);
    connection->api->time_restart(connection->retry, nullptr);
    connection->Drop();
    connection->Connect();
}

void ServerConnection::Connect() {
    pa_proplist* props = pulse.proplist_new();
    pulse.proplist_sets(props, PA_PROP_APPLICATION_NAME, name.c_str());
    pulse.proplist_sets(props, PA_PROP_APPLICATION_ID, id.c_str());
    context = pulse.context_new_with_proplist(api, nullptr, props);
    pulse.proplist_free(props);
    if (!context) return listener.Unavailable();
    pulse.context_set_state_callback(context, &ServerConnection::ContextState, this);
    // The state callback hears of most failures, even of one found at once; a server
    // address libpulse cannot use at all is no server either.
    if (pulse.context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        listener.Unavailable();
        if (!answered && !counted) Count(0);
    }
}

// Ends the connection; the server frees whatever of ours it still holds.
void ServerConnection::Drop() {
    listener.Disconnecting();
    replacing = false;
    if (!context) return;
    pulse.context_set_state_callback(context, nullptr, nullptr);
    pulse.context_disconnect(context);
    pulse.context_unref(context);
    context = nullptr;
}

void ServerConnection::ContextState(pa_context* c, void* self) {
    auto* connection = static_cast<ServerConnection*>(self);
    if (c != connection->context) return;
    switch (connection->pulse.context_get_state(c)) {
        case PA_CONTEXT_READY:
            connection->answered = true;
            connection->retryDelay = FirstRetryUs;
            if (!connection->counted) connection->CountOutputs();
            connection->listener.Connected();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: {
            connection->listener.Disconnecting();
            connection->listener.Unavailable();
            const bool timedOut = connection->TimedOut();
            if (!connection->answered && !timedOut) {
                // No server at start (no socket, or refused): no outputs, for the whole run.
                if (!connection->counted) connection->Count(0);
            } else if (!connection->answered) {
                // A server that exists but has not answered yet: ask again.
                connection->RetryIn(0);
            } else {
                connection->RetryIn(connection->retryDelay);
                connection->retryDelay = std::min(2 * connection->retryDelay, LongestRetryUs);
            }
            break;
        }
        default:
            break;
    }
}

// The outputs are counted when the server first answers, whenever that is.
void ServerConnection::CountOutputs() {
    sinksSeen = 0;
    if (pa_operation* list =
            pulse.context_get_sink_info_list(context, &ServerConnection::SinkListed, this))
        pulse.operation_unref(list);
    else
        Count(0);
}

void ServerConnection::SinkListed(pa_context* c, const pa_sink_info*, int last, void* self) {
    auto* connection = static_cast<ServerConnection*>(self);
    if (c != connection->context || connection->counted) return;
    if (last == 0) {
        ++connection->sinksSeen;
    } else if (last < 0 && connection->pulse.context_errno(c) == PA_ERR_TIMEOUT) {
        connection->Replace();
    } else {
        connection->Count(last > 0 ? connection->sinksSeen : 0);
    }
}

// The count comes once.
void ServerConnection::Count(int outputs) {
    counted = true;
    listener.OutputsCounted(outputs);
}
