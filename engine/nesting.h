// Limits on how deep a run may nest what it runs, and the guard that keeps
// to them. Each kind of nesting has a stated limit; below it, the run never
// runs out of stack: every guard also refuses when the stack has little room
// left, whatever the count.
#pragma once

namespace orvel {

class Engine;

// Procedure calls nested inside each other.
inline constexpr int MaxCallDepth = 2000;
// Brackets and calls nested inside one statement, as in 〈文字数（文字数（…））〉.
inline constexpr int MaxTermDepth = 200;
// Statements nested inside each other within one procedure (or the main
// program): もし, 繰り返し and 分岐, in block or one-line form.
inline constexpr int MaxBlockDepth = 1000;
// Texts run from inside each other: 参照, 実行, 日本語処理 and 命令.
inline constexpr int MaxTextDepth = 100;

// How deep a run is nested at one moment, in every kind.
struct NestingCounts {
    int calls, terms, blocks, texts;
    bool unwindingCalls, unwindingTerms, unwindingTexts;
};

// True when the stack has too little room left for one more level.
bool stackNearlyFull();

// One level more of the nesting counted by `depth`, for as long as the
// guard lives. Refused beyond `limit`, or when the stack is nearly full.
class NestingLevel {
public:
    NestingLevel(int &depth, int limit) : depth_(depth), allowed_(++depth <= limit && !stackNearlyFull()) {}
    ~NestingLevel() { --depth_; }
    NestingLevel(const NestingLevel &) = delete;
    NestingLevel &operator=(const NestingLevel &) = delete;
    bool allowed() const { return allowed_; }

private:
    int &depth_;
    bool allowed_;
};

// A term nested too deep: reported once for the statement, whose
// evaluation then gives up (every deeper term is refused until the
// outermost one is done).
void refuseTerm(Engine &engine);

// Statements nested too deep: reported, and the run ends.
void refuseBlock(Engine &engine);

// One text run from inside another (参照, 実行, 日本語処理, 命令), for as
// long as the guard lives. Beyond the limit the text is refused with a
// report and every text running ends; the run goes on after the outermost.
class NestedText {
public:
    explicit NestedText(Engine &engine);
    ~NestedText();
    NestedText(const NestedText &) = delete;
    NestedText &operator=(const NestedText &) = delete;
    bool allowed() const { return level_.allowed(); }

private:
    Engine &engine_;
    NestingLevel level_;
};

}  // namespace orvel
