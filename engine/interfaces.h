// The seams between the engine and the world around it: the object
// runtime (windows and controls), the host that may embed the engine, and
// the user (message and input boxes). With none attached the engine runs
// alone: object lookups find nothing and host requests keep their defaults.
#pragma once

#include <QString>
#include <optional>

namespace orvel {

// What the engine asks of the object runtime.
class ObjectRuntime {
public:
    virtual ~ObjectRuntime() = default;
    // True when `word` names an object (resolved quietly, or with messages).
    virtual bool resolvesObject(const QString &word, bool quiet) = 0;
    // The value of an object word or property path, when it is one.
    virtual std::optional<QString> readValue(const QString &path) = 0;
    // True when `path` (object, "の", property) names an object property.
    virtual bool isPropertyPath(const QString &path) = 0;
    // Sets a property from its unevaluated value text.
    virtual void writeProperty(const QString &path, const QString &valueText) = 0;
    // Hands a command to the extension object named `head`; returns 0 when
    // the object took it, nullopt when `head` names no extension object.
    virtual std::optional<int> runObjectCommand(const QString &head, const QString &verb,
                                                const QString &arguments) = 0;
    // Shows the window named by `word` when it names one (表示); false else.
    virtual bool showWindow(const QString &word, const QString &target, const QString &style) = 0;
    // Forgets every object of the previous run.
    virtual void reset() = 0;
    // 作れ of a window, control, menu or extension object: makes the kind
    // named by `kindText` under `alias` (none when empty); false when it
    // names nothing this runtime makes.
    virtual bool makeObject(const QString &kindText, const QString &alias) { return false; }
    // 利用: binds the kind word `word` to an extension class (a ProgID, or a
    // class name, "@" and its file); false when the word is bound already.
    virtual bool bindExtensionKind(const QString &word, const QString &classSpec) { return true; }

    // The clipboard commands on a text-holding control (text box, combo
    // box, rich text): cut the selection to the clipboard, paste over it,
    // or open the replace dialog with `find` and `replacement` filled in.
    enum class TextEdit { Cut, Paste, Replace };
    enum class TextEditOutcome { NoObject, NotTextControl, Done };
    virtual TextEditOutcome editTextControl(const QString &word, TextEdit edit,
                                            const QString &find, const QString &replacement)
    {
        return TextEditOutcome::NoObject;
    }
};

// A host that embeds the engine (an editor or debugger). Defaults: answer
// "", cancel false.
class HostEvents {
public:
    virtual ~HostEvents() = default;
    virtual QString hostAsk(const QString &kind) { return {}; }
    virtual bool hostFunction(const QString &text, double number, const QString &value,
                              const QString &kind)
    {
        return false;
    }
    virtual bool hostNotify(const QString &text, const QString &kind) { return false; }
    virtual bool hostSignal(const QString &text, const QString &kind) { return false; }
};

// Message-box style bits and button numbers.
namespace box {
inline constexpr int Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
inline constexpr int OkCancel = 1, YesNoCancel = 3, YesNo = 4;
inline constexpr int IconError = 16, IconQuestion = 32, IconWarning = 48, IconInformation = 64;
}  // namespace box

// Dialogs shown to the user: real ones on the desktop, the console
// contract in a terminal, scripted answers in tests.
class UserInteraction {
public:
    virtual ~UserInteraction() = default;
    // Shows a message box; `style` holds the button and icon bits. `isError`
    // marks boxes raised by error reporting. Returns the button pressed.
    virtual int messageBox(const QString &text, const QString &caption, int style, bool isError) = 0;
    // Asks for one line of text; nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &caption,
                                            const QString &initial) = 0;
    // Asks for a file to open; nullopt when cancelled or not available.
    virtual std::optional<QString> openFileName(const QString &title, const QString &filter) = 0;
};

}  // namespace orvel
