// The stack check shared by every nesting guard, and what a refused level
// of terms or statements does.
#include "nesting.h"

#include "engine.h"

#include <pthread.h>

namespace orvel {

namespace {

// The lowest address of the current thread's stack, read once.
const char *stackLimit()
{
    // Plain thread-local values, set on first use: a value made by a
    // function when the thread starts would be reached through a call on
    // every procedure call.
    constinit thread_local const char *limit = nullptr;
    constinit thread_local bool known = false;
    if (!known) [[unlikely]] {
        pthread_attr_t attributes;
        void *address = nullptr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            pthread_attr_getstack(&attributes, &address, &size);
            pthread_attr_destroy(&attributes);
        }
        limit = static_cast<const char *>(address);
        known = true;
    }
    return limit;
}

}  // namespace

bool stackNearlyFull()
{
    const char *limit = stackLimit();
    if (!limit)
        return false;
    const char here = 0;
    return &here - limit < 512 * 1024;
}

void refuseTerm(Engine &engine)
{
    if (engine.unwindingTerms)
        return;
    engine.unwindingTerms = true;
    engine.reportError(QStringLiteral("式の中のかっこや関数の呼び出しが深すぎます（%1段まで）。")
                           .arg(MaxTermDepth),
                       0, box::IconError);
}

void refuseBlock(Engine &engine)
{
    engine.reportError(QStringLiteral("「もし」「繰り返し」「分岐」の入れ子が深すぎます（%1段まで）。")
                           .arg(MaxBlockDepth),
                       0, box::IconError);
    engine.doStop();
    engine.runState = RunState::ErrorStopped;
}

NestedText::NestedText(Engine &engine) : engine_(engine), level_(engine.textDepth, MaxTextDepth)
{
    if (level_.allowed() || engine.unwindingTexts)
        return;
    engine.reportError(QStringLiteral("ファイルやテキストの実行が深すぎます（%1段まで）。")
                           .arg(MaxTextDepth),
                       0, box::IconError);
    // Every text running ends as a run ends when it is stopped.
    engine.unwindingTexts = true;
    engine.stopRequested = true;
}

NestedText::~NestedText()
{
    if (engine_.textDepth != 1 || !engine_.unwindingTexts)
        return;
    engine_.unwindingTexts = false;
    engine_.stopRequested = engine_.runState == RunState::ErrorStopped;
}

}  // namespace orvel
