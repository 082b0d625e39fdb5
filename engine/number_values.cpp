// Numbers read out of arguments, and the run's random sequence.
#include "number_values.h"

#include "expression.h"
#include "number_text.h"

#include <chrono>
#include <cstring>
#include <random>
#include <unistd.h>

namespace orvel {

namespace {

quint64 clockSeed()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return quint64(ticks) ^ (quint64(getpid()) << 32);
}

// The random number generator, and whether it has been seeded since the
// run began. It is seeded from the clock when the first number is asked
// for: a run that asks for none does not read the clock for it.
struct RandomState {
    std::mt19937_64 generator;
    bool seeded = false;
};

RandomState &randomState()
{
    static RandomState state;
    return state;
}

std::mt19937_64 &generator()
{
    RandomState &state = randomState();
    if (!state.seeded) {
        state.generator.seed(clockSeed());
        state.seeded = true;
    }
    return state.generator;
}

}  // namespace

double numericValue(Engine &engine, const QString &argument)
{
    return toNumber(evaluateTerm(engine, argument));
}

void reseedRandom()
{
    randomState().seeded = false;
}

void seedRandom(double seed)
{
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof seed);
    std::memcpy(&bits, &seed, sizeof bits);
    RandomState &state = randomState();
    state.generator.seed(bits);
    state.seeded = true;
}

double nextRandom()
{
    return std::generate_canonical<double, 53>(generator());
}

}  // namespace orvel
