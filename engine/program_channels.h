// Messages between running programs of the same user (開始 of "通信",
// 送信, the function プログラム間メッセージ).
//
// Each channel is a folder in the user's channel store,
// $XDG_RUNTIME_DIR/lumora-channels (mode 0700, owned by the user, never a
// symbolic link). Its name is the hexadecimal form of the channel name's
// UTF-8 bytes, so any channel name stays one plain folder name. Inside it:
//
//   00000000000000000042.msg   one message (UTF-8), numbered in sending order
//   <pid>-<n>.member           one file per program that has the channel open
//   .tmp-<pid>-<n>             a message being written
//
// A message is written to a temporary file first and then linked under the
// next free number, which fails rather than replaces when another program
// took that number first; so a reader never sees half a message and no two
// messages share a number. The newest messages are kept (older ones are
// removed by the senders); the folder goes away when the last program on
// the channel leaves it.
//
// Every program on a channel sees every new message on it, its own
// included; a program that joins sees the channel's newest message once,
// then everything sent after it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orvel {

class Engine;
class FunctionTable;
struct LineRecord;

// The runtime folder the program takes when XDG_RUNTIME_DIR is not set:
// /tmp/lumora-runtime-<uid>, when it is a private folder of the user.
QByteArray fallbackRuntimeFolder();

// The channel store of this user: $XDG_RUNTIME_DIR/lumora-channels, made
// when missing. Nullopt, with `problem` (when given) set to why, when
// XDG_RUNTIME_DIR is not set or is not a folder of this user closed to
// others, or when the store cannot be made, is a symbolic link or not a
// folder, or belongs to another user. A store of this user that others
// may enter is made private (0700) again.
std::optional<QString> channelStoreFolder(QString *problem = nullptr);

// The folder name of a channel: the hexadecimal digits of its UTF-8 bytes
// ("" becomes "-", the name of the unnamed channel).
QString encodedChannelName(const QString &channel);

// One program's place on one channel.
class ChannelEndpoint {
public:
    ChannelEndpoint() = default;
    ~ChannelEndpoint();
    ChannelEndpoint(const ChannelEndpoint &) = delete;
    ChannelEndpoint &operator=(const ChannelEndpoint &) = delete;

    // Joins `channel` (leaving the channel joined before). False, with
    // `problem` (when given) set to why, when the channel store cannot be
    // used; the endpoint then stays unjoined.
    bool join(const QString &channel, QString *problem = nullptr);
    // Leaves the channel; the last program to leave removes its folder.
    void leave();
    bool joined() const { return !folder_.isEmpty(); }
    // The channel's folder while joined.
    QString folder() const { return folder_; }

    // Adds a message to the channel. False when it could not be written.
    bool send(const QString &text);
    // The messages that arrived since the last call (or, after joining,
    // the channel's newest message), oldest first.
    QStringList receive();

    // How many messages a channel keeps.
    static constexpr int KeptMessages = 64;

private:
    bool enter();
    QString folder_;
    QString memberFile_;
    quint64 lastSeen_ = 0;
};

// The engine's channel: whether 開始 enabled it, its name, the procedure
// that receives, and the message last received.
struct ProgramChannel {
    bool enabled = false;
    QString name;
    QString handler;
    QString lastReceived;
    ChannelEndpoint endpoint;
};

// Takes the messages that arrived on the engine's channel and runs the
// receiving procedure for each, with プログラム間メッセージ giving its text.
// Nothing when no channel is enabled.
void pollMessages(Engine &engine);

// Leaves the engine's channel at the end of a run.
void closeChannel(Engine &engine);

// Registers プログラム間メッセージ.
void registerChannelFunctions(FunctionTable &table);

namespace commands {

// 開始: 〈「通信」を手順名にチャンネルで開始〉 starts the channel named by
// the で-argument, with the procedure named by the に-argument receiving.
void startCommand(LineRecord &line, Engine &engine);
// 送信: sends the を-argument to every program on the channel.
void sendCommand(LineRecord &line, Engine &engine);

}  // namespace commands

}  // namespace orvel
