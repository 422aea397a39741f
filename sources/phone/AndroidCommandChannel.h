#pragma once

#include "sources/phone/CommandStreamSplitter.h"
#include "sources/phone/PhoneStateMachine.h"
#include "sources/phone/TcpSocket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The desktop end of the phone's control connection: sends the greeting, the
// state packets and the camera control packets, and runs one receive thread
// that splits the incoming stream, answers the phone's state packets and calls
// the ready callback whenever the phone reaches group 1.
//
// The receive thread ends by itself when the phone closes the connection, on a
// socket error, and when the stream carries a length that can never frame a
// packet (the connection is then shut down). Sends fail from then on; Stop is
// still needed to join the thread and release the socket.
class AndroidCommandChannel
{
public:
    using ReadyFunction = std::function<void()>;

    AndroidCommandChannel();
    ~AndroidCommandChannel();
    AndroidCommandChannel(const AndroidCommandChannel&) = delete;
    AndroidCommandChannel& operator=(const AndroidCommandChannel&) = delete;

    bool Connect(const char* pszHost, uint16_t nPort, ReadyFunction fnReady);
    bool SendHello(const std::string& strClientId, const std::string& strSecondId);
    void SendStateQuery();
    bool SendControl(int32_t nCode, int32_t nArgument);
    void SendStateAck();
    void SendStateRequest(int32_t nTargetGroup);
    void Stop();

    bool IsConnected() const { return m_bConnected; }
    // The receive thread is still reading from the phone.
    bool IsReceiving() const { return m_bReceiving; }

private:
    int SendPacket(const uint8_t* pPacket, int nLength);
    void ReceiveLoop();

    TcpSocket m_socket;
    std::thread m_thread;
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bReceiving{false};
    std::mutex m_sendLock;
    CommandStreamSplitter m_splitter;   // receive thread only
    PhoneStateMachine m_state;          // receive thread only (while it runs)
};
