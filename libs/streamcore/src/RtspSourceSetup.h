#pragma once

#include <string>

typedef struct _GstElement GstElement;

namespace StreamCore {

// How the RTSP source of one stream is set up. The login of an address
// ("rtsp://user:password@host/...") goes to the source's own user and password, so that it
// never shows in a log line or an error; the address shown in logs has it masked. Transports
// are tried in order: RTP on the RTSP connection (TCP: nothing lost or reordered, passes
// firewalls), then UDP unicast, then UDP multicast, for servers that refuse the ones before.
class RtspSourceSetup
{
public:
    enum Transport {
        Tcp,
        Udp,
        Multicast,
    };

    explicit RtspSourceSetup(const std::string &url);

    // The address with any login replaced by "***", for log lines.
    const std::string &shownUrl() const { return m_shownUrl; }
    Transport transport() const { return m_transport; }
    // "tcp", "udp" or "multicast".
    const char *transportName() const;
    // Moves on to the next transport; false when none is left.
    bool next();
    // Gives the source its address, login, transport and jitter buffer for this attempt.
    void apply(GstElement *rtspsrc) const;

    // The address with any login replaced by "***".
    static std::string masked(const std::string &url);

private:
    std::string m_location; // without the login
    std::string m_shownUrl;
    std::string m_user;
    std::string m_password;
    bool m_hasLogin = false;
    Transport m_transport = Tcp;
};

} // namespace StreamCore
