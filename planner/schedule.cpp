/*
 * Works out, day by day, how a player's resin is spent on the goals of a plan, and on which day
 * each goal is expected to be done. build() turns the plan, the facts and the settings into a
 * Model that stays fixed, and a Run then plays days over it: income, gathering, claims, and
 * condensing or losing what is left. The same Run serves the expected plan, which adds fractional
 * averages, and simulated players, who roll each reward with an Rng; percentileDay() turns the
 * simulated finish days into an early and a late day. Holdings only grow during a run: allocate()
 * and allocateMora() share them out afresh by goal priority after a change, and the remaining
 * shortfalls steer the next claim. PlayerRange does the simulated part in steps, so a caller can
 * spread it out and fill the range in later.
 */
#include "planner/schedule.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>

#include "planner/words.h"

namespace planner {

namespace {

// Amounts are fractional in the expected plan, so a shortfall this small is rounding left over and
// counts as met.
constexpr double kEps = 1e-9;
// One bit per weekday, bits 0 to 6 set; Run::open() tests the bit of the day's weekday.
constexpr std::uint8_t kEveryDay = 0x7f;

// Division rounding down for negative values too, where C++ rounds toward zero: floorDiv(-1,
// 86400) is -1, not 0. gameDayStart() needs this for times before the epoch or shifted below it.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// xoshiro256**, seeded by splitmix64: fast, and the same on every host.
struct Rng {
    std::uint64_t s[4];
    // The mixing step maps different inputs to different outputs, so the four state words all
    // differ. They can't all be zero, the one state xoshiro could never leave.
    explicit Rng(std::uint64_t seed) {
        for (auto& x : s) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            x = z ^ (z >> 31);
        }
    }
    // k has to lie between 1 and 63: a shift by 64 is undefined.
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t next() {
        const std::uint64_t r = rotl(s[1] * 5, 7) * 9, t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return r;
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The
    // result is at least 0 and always below 1, as rollCount() and the tier draw in roll() expect.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};

// How a material is come by, which decides what a run does with it: Resin is claimed at places,
// Local is picked in rounds by gather(), Enemy is only listed for the day, and None is reported as
// a problem.
enum class Source : std::uint8_t { Resin, Local, Enemy, None };

// A material family as the schedule counts it: its tiers (one for untiered
// materials), crafting and what the goals need of it.
struct Group {
    std::vector<std::string> keys;  // lowest tier first
    MaterialKind kind = MaterialKind::Boss;
    std::int32_t craft = 0;               // of the tier below per craft; 0: no crafting
    std::vector<std::int64_t> craftMora;  // per craft into tier k
    Source source = Source::None;
    bool counted = false;                 // its progress counts toward the finish
    std::size_t off = 0;                  // into the holdings
    struct Need {
        std::size_t goal, off;  // off: into the needs
    };
    // build() appends these goal by goal, so they stand in priority order. allocate() relies on
    // that to serve higher goals first.
    std::vector<Need> needs;  // by priority
    std::string place;        // where the facts send the player (domains, bosses)
    std::uint8_t weekdays = kEveryDay;
    std::vector<std::string> droppedBy;
};

// What one claim at a place yields of one group. worth is in the same unit as the deficits from
// allocate(), so deficit divided by worth is the number of claims still expected.
struct Output {
    std::size_t group;
    std::vector<double> expected;  // per tier, per claim
    double worth = 0;              // per claim, in the group's lowest tier (crafting 3 -> 1)
};

// Somewhere resin can be claimed. The outputs cover only groups that some goal needs; a reward no
// goal asks for is left out.
struct Place {
    ClaimKind kind;
    std::string name, family;
    std::int32_t cost = 0;
    std::uint8_t weekdays = kEveryDay;
    int rank = 0;  // weekly bosses, then open domains, world bosses, ley lines
    std::vector<Output> outs;
    double mora = 0, exp = 0;           // per claim
    // Null for places that aren't domains; roll() then falls back to rounding the averages.
    const DomainLevel* level = nullptr;  // domains: how a claim is rolled
    std::int32_t weeklyMaterials = 0;   // weekly bosses: talent materials the boss drops
    std::size_t weekly = 0;             // weekly bosses: index among them
    bool condensedOk = false;
};

// Everything a run reads and never changes, so one model serves the expected plan and all
// simulated players. Groups and places refer to each other by index, which stays valid while the
// vectors grow in build().
struct Model {
    std::vector<Group> groups;
    std::vector<Place> places;
    std::vector<GoalId> goalIds;
    std::vector<double> have;   // holdings at the start, by group offset
    std::vector<double> needs;  // by Group::Need::off
    // Both are per goal, in goal order. The mora here leaves out crafting, whose cost depends on
    // what is held and is added from cmora_ in allocateMora().
    std::vector<double> moraBase, expNeed;
    double moraHave = 0, expHave = 0;  // the inventory's mora and character EXP items
    std::vector<std::vector<std::size_t>> goalGroups;  // counted groups each goal needs
    std::vector<std::vector<std::size_t>> goalPlaces;  // places that can help it, by rank
    std::size_t weeklyCount = 0;
    double localPerRound = 0;  // 0: unknown
    std::int32_t localEvery = 2;  // days between rounds
    double boss = 0;
    std::vector<double> gems;
};

// One run over the days: the expected plan (no rng, days recorded) or one simulated player.
class Run {
public:
    Run(const Model& m, const ScheduleFacts& f, const GameSettings& s, const ScheduleOptions& o)
        : m_(m), f_(f), s_(s), o_(o) {
        const std::size_t G = m.goalIds.size(), NG = m.groups.size();
        // A table with a row per goal and a column per group, flattened into one vector. Pairs
        // where the goal doesn't need the group are never written and stay 0.
        def_.assign(G * NG, 0);
        cmora_.assign(G * NG, 0);
        moraShort_.assign(G, 0);
        expShort_.assign(G, 0);
        finish_.assign(G, -1);
        weeklyDone_.assign(m.weeklyCount, false);
        // The most resin that can be carried over, with condensed counted at its cost: a cap of
        // 200 and 5 condensed at 40 make 400. keepFor() never reserves more than this.
        holdCap_ = f.resinCap + (s.useCondensed ? f.condensedHoldMax * f.condensedCost : 0);
        income_ = std::max(0, s.resinPerDay);
    }

    // Runs to the horizon or until every goal is done; finish days per goal.
    const std::vector<std::int32_t>& run(Rng* rng, std::int32_t weekday0, std::int64_t start0, std::vector<Day>* days) {
        // Starts from the model's holdings each time, so one Run can be used again and again. The
        // returned reference is to finish_, which the next call overwrites: copy it or use it up
        // before then. -1 means not done within the horizon.
        h_ = m_.have;
        mora_ = m_.moraHave;
        exp_ = m_.expHave;
        std::fill(finish_.begin(), finish_.end(), -1);
        orig_ = 0;
        cond_ = 0;
        // The groups come before the mora, because allocateMora() adds up the crafting costs that
        // allocate() leaves in cmora_.
        for (std::size_t g = 0; g < m_.groups.size(); ++g) allocate(g);
        allocateMora();
        // Goals not yet done. With no goals the loop doesn't run at all and no days are recorded;
        // a goal whose needs are already held finishes on day 0.
        std::size_t left = m_.goalIds.size();
        for (std::int32_t d = 0; d < o_.horizonDays && left > 0; ++d) {
            const std::int32_t weekday = (weekday0 + d) % 7;
            // Day 0 clears the week even when it falls mid-week, because the Run may carry the
            // marks of an earlier player. weeklyTicked() then puts back what was really claimed
            // this week.
            if (d == 0 || weekday == f_.weeklyResetWeekday) {
                std::fill(weeklyDone_.begin(), weeklyDone_.end(), false);
                weeklyClaims_ = 0;
            }
            if (d == 0) weeklyTicked();
            Day* day = nullptr;
            if (days) {
                days->emplace_back();
                // The pointer is good for this day only: the next emplace_back may move the
                // vector's contents.
                day = &days->back();
                day->index = d;
                day->start = start0 + std::int64_t(d) * 86400;
                day->weekday = weekday;
                day->resinIn = income_;
            }
            // A run starts with no resin held, and a day's whole income arrives before its first
            // claim.
            orig_ += income_;
            if (d == 0) {  // what was ticked comes out of today's resin; beyond it, out of resin held before
                // Takes off no more than is there, so the resin never goes negative: with an
                // income of 160 and 200 already spent today, 160 is taken and 0 is left.
                orig_ -= std::min(orig_, std::max(0, o_.resinDoneToday));
                if (day) {
                    day->resinDone = o_.resinDoneToday;
                    day->condensedDone = o_.condensedDoneToday;
                }
            }
            // The order matters. Picked materials lower the shortfalls before resin is spent, and
            // only resin the claims left over is condensed or lost at the end of the day.
            gather(d, day);
            claims(weekday, rng, day);
            endOfDay(day);
            for (std::size_t g = 0; g < finish_.size(); ++g)
                if (finish_[g] < 0 && done(g)) {
                    // Set once and not taken back; from then on claims() passes the goal over.
                    finish_[g] = d;
                    --left;
                    if (day) day->finished.push_back(m_.goalIds[g]);
                }
        }
        return finish_;
    }

private:
    double& def(std::size_t g, std::size_t grp) { return def_[g * m_.groups.size() + grp]; }
    double defOf(std::size_t g, std::size_t grp) const { return def_[g * m_.groups.size() + grp]; }

    // Shares a group's holdings out by priority: each goal takes what it needs,
    // crafting the tiers below up 3 -> 1; what it still lacks is counted in
    // the lowest tier (its deficit), with the mora its crafts will cost.
    void allocate(std::size_t grp) {
        const Group& G = m_.groups[grp];
        const std::size_t nt = G.keys.size();
        // Shares are taken from a copy, so h_ keeps the full holdings and every call starts over.
        // Calling it again after any reward is therefore harmless.
        double left[8];
        for (std::size_t k = 0; k < nt; ++k) left[k] = h_[G.off + k];
        for (auto& n : G.needs) {
            double carry = 0, lacking = 0, mora = 0;
            // Goes from the highest tier down, so that what a tier lacks can be asked of the tier
            // below. Example at 3 to 1, needing 2 of the top tier and holding 10, 1 and 1 from the
            // lowest up: the top lacks 1 and asks for 3 middles, 1 is held, the other 2 ask for 6
            // of the lowest, which are covered. The deficit is 0, and 4 of the lowest are left for
            // the next goal.
            for (std::size_t k = nt; k-- > 0;) {
                const double demand = m_.needs[n.off + k] + carry;
                const double use = std::min(left[k], demand);
                left[k] -= use;
                const double d = demand - use;
                carry = 0;
                if (d <= kEps) continue;
                if (k == 0) lacking += d;
                else if (G.craft > 0) {
                    // What this tier lacks becomes extra demand on the tier below, and each piece
                    // costs one craft's mora.
                    carry = d * G.craft;
                    mora += d * static_cast<double>(G.craftMora[k]);
                } else {
                    lacking += d;  // cannot be crafted: counted as it is
                }
            }
            // Written even when 0, so a deficit that has been met is cleared.
            def(n.goal, grp) = lacking;
            double& was = cmora_[n.goal * m_.groups.size() + grp];
            // Notes only whether the crafting cost moved. gather() uses this to skip sharing out
            // the mora again when nothing changed.
            moraDirty_ = moraDirty_ || was != mora;
            was = mora;
        }
    }

    void allocateMora() {
        double mora = mora_, exp = exp_;
        const std::size_t NG = m_.groups.size();
        for (std::size_t g = 0; g < m_.goalIds.size(); ++g) {
            // A goal's need is its own mora plus the crafting mora of all its groups. Goals are
            // served in order: with 100 held and needs of 70 and 50, the first is short of 0 and
            // the second of 20.
            double need = m_.moraBase[g];
            for (std::size_t grp = 0; grp < NG; ++grp) need += cmora_[g * NG + grp];
            const double got = std::min(mora, need);
            mora -= got;
            moraShort_[g] = need - got;
            // Character EXP is shared out the same way, from its own pool. Weapon goals have a
            // need of 0 here; build() deals with their EXP.
            const double e = std::min(exp, m_.expNeed[g]);
            exp -= e;
            expShort_[g] = m_.expNeed[g] - e;
        }
        moraDirty_ = false;
    }

    // The weekly bosses claimed this week before the plan begins: not again, and they count toward the week's claims.
    void weeklyTicked() {
        // Every name counts as a claim, even a boss no goal needs, since it uses up the week's
        // claims and discounts just the same. Only a boss with a place in the model can also be
        // marked as done.
        for (auto& name : o_.weeklyDoneThisWeek) {
            ++weeklyClaims_;
            for (auto& p : m_.places)
                if (p.kind == ClaimKind::WeeklyBoss && p.name == name) weeklyDone_[p.weekly] = true;
        }
    }

    bool done(std::size_t g) const {
        // goalGroups holds only counted groups, so enemy drops, materials without a source and
        // local specialties without a picking rate don't hold a finish back.
        if (moraShort_[g] > kEps || expShort_[g] > kEps) return false;
        for (auto grp : m_.goalGroups[g])
            if (defOf(g, grp) > kEps) return false;
        return true;
    }

    void gather(std::int32_t d, Day* day) {
        // Day 0 is a round too: with localEvery at 2, the rounds fall on days 0, 2, 4 and so on.
        const bool round = d % m_.localEvery == 0;
        for (std::size_t grp = 0; grp < m_.groups.size(); ++grp) {
            const Group& G = m_.groups[grp];
            if (G.source != Source::Local && G.source != Source::Enemy) continue;
            bool missing = false;
            // A group is gathered while any goal still lacks some of it, and drops out once all
            // are served.
            for (auto& n : G.needs) missing = missing || defOf(n.goal, grp) > kEps;
            if (!missing) continue;
            if (G.source == Source::Local) {
                if (!round) continue;
                // Without a rate from the player the material is still listed for the day, but the
                // holdings stay as they are.
                if (G.counted) {
                    h_[G.off] += m_.localPerRound;
                    allocate(grp);
                }
                if (day) day->gathered.push_back({G.keys[0], m_.localPerRound, G.counted});
            } else if (day) {
                // Enemy drops are listed with a count of 0 and add nothing to the holdings. A tier
                // is named when a goal asks for it directly, not when it would only be crafted
                // from.
                for (std::size_t k = 0; k < G.keys.size(); ++k) {
                    bool tierMissing = false;
                    for (auto& n : G.needs) tierMissing = tierMissing || m_.needs[n.off + k] > 0;
                    if (tierMissing) day->gathered.push_back({G.keys[k], 0, false});
                }
            }
        }
        if (moraDirty_) allocateMora();
    }

    // The shift binds tighter than the &, so this reads the weekday's own bit.
    bool open(const Place& p, std::int32_t weekday) const { return p.weekdays >> weekday & 1; }

    // Whether a claim at p gives goal g something it still lacks, and in how
    // many claims that lack is expected to be met (at least 1).
    std::int32_t helps(std::size_t g, const Place& p) const {
        // One claim gives all its outputs together, so the largest count decides: a deficit of 10
        // at a worth of 2.5 and one of 3 at a worth of 1 need 4 claims, not 7.
        double claims = 0;
        for (auto& o : p.outs) {
            const double d = defOf(g, o.group);
            if (d > kEps && o.worth > 0) claims = std::max(claims, d / o.worth);
        }
        // Domains give mora as well, but a lack of mora alone sends the player only to the ley
        // line.
        if (p.mora > 0 && moraShort_[g] > kEps && p.kind == ClaimKind::LeyLineMora) claims = std::max(claims, moraShort_[g] / p.mora);
        if (p.exp > 0 && expShort_[g] > kEps) claims = std::max(claims, expShort_[g] / p.exp);
        if (claims <= 0) return 0;
        // The small subtraction keeps a rounding error such as 4.0000000001 from becoming a fifth
        // claim, and the upper bound keeps the value within an int32.
        return static_cast<std::int32_t>(std::min(1e6, std::ceil(claims - 1e-9)));
    }

    // Resin the higher goal keeps for a domain closed today: what its closed
    // domains still need beyond the next day's resin, as far as it can be held.
    std::int32_t keepFor(std::size_t g, std::int32_t weekday) const {
        // Only domains are looked at, as the other places are open every day. Example: 10 claims
        // at 20 need 200; with an income of 160, 40 is kept back.
        double need = 0;
        for (auto pi : m_.goalPlaces[g]) {
            const Place& p = m_.places[pi];
            if (p.kind != ClaimKind::TalentDomain && p.kind != ClaimKind::WeaponDomain) continue;
            if (open(p, weekday)) continue;
            need += static_cast<double>(helps(g, p)) * p.cost;
        }
        return static_cast<std::int32_t>(std::clamp(need - income_, 0.0, static_cast<double>(holdCap_)));
    }

    void claims(std::int32_t weekday, Rng* rng, Day* day) {
        const std::size_t G = m_.goalIds.size();
        // Each pass makes one batch of claims for the highest goal that can use one, then starts
        // again from the top, because a reward can change the shortfalls of several goals. It ends
        // when a pass makes no claim; the guard bounds the loop whatever the data.
        for (int guard = 0; guard < 100000; ++guard) {
            bool made = false;
            std::int32_t keep = 0;
            bool keeping = false;
            for (std::size_t g = 0; g < G && !made; ++g) {
                if (finish_[g] >= 0 || done(g)) continue;
                // Condensed resin counts at its cost, and the reserve applies only to goals below
                // the one that set it. With 60 resin, one condensed at 40 and 70 kept, a lower
                // goal may spend 30.
                const std::int32_t spendable = orig_ + cond_ * f_.condensedCost - (keeping ? keep : 0);
                // The first place of the best rank that helps; more of the goal's needs break a tie.
                const Place* best = nullptr;
                std::size_t bestCount = 0;
                std::int32_t bestN = 0;
                for (auto pi : m_.goalPlaces[g]) {
                    const Place& p = m_.places[pi];
                    // The list is sorted by rank, so once something fits, a worse rank can't win.
                    // Places that are closed, too dear or of no help are skipped, which is how a
                    // goal falls through to later ranks.
                    if (best && p.rank > best->rank) break;
                    if (!open(p, weekday) || !affordable(p, spendable)) continue;
                    const std::int32_t n = helps(g, p);
                    if (n == 0) continue;
                    std::size_t count = 0;
                    // Counts how many of the place's outputs the goal lacks. The strict comparison
                    // below leaves a tie with the place listed first.
                    for (auto& o : p.outs) count += defOf(g, o.group) > kEps;
                    if (!best || count > bestCount) {
                        best = &p;
                        bestCount = count;
                        bestN = n;
                    }
                }
                if (best) {
                    // bestN is the expected number of claims. A simulated player may roll worse
                    // than that, and a later pass then claims again.
                    claim(g, *best, bestN, spendable, rng, day);
                    made = true;
                } else if (!keeping) {
                    // This goal can claim nothing now, so it may reserve resin for its closed
                    // domains before lower goals get their turn. The first goal with something to
                    // reserve sets the amount; later ones don't add to it.
                    keep = keepFor(g, weekday);
                    keeping = keep > 0;
                }
            }
            if (!made) return;
        }
    }

    // Whether one claim at p can be paid now, within what may be spent.
    bool affordable(const Place& p, std::int32_t spendable) const {
        // A weekly boss takes original resin only, once per boss and week, and up to the number of
        // claims a week the player has set.
        if (p.kind == ClaimKind::WeeklyBoss) {
            const std::int32_t cost = weeklyCost();
            return !weeklyDone_[p.weekly] && weeklyClaims_ < s_.weeklyBossClaims && orig_ >= cost && spendable >= cost;
        }
        if (orig_ >= p.cost && spendable >= p.cost) return true;
        // One condensed is enough even when the original resin falls short of the cost, provided
        // its full cost isn't kept for a higher goal.
        return p.condensedOk && cond_ > 0 && spendable >= f_.condensedCost;
    }

    std::int32_t weeklyCost() const {
        // The discount goes by the number of claims made this week, ticked ones included, and not
        // by boss. This is why Place::cost isn't used for weekly bosses.
        return weeklyClaims_ < f_.weeklyDiscountedPerWeek ? f_.weeklyDiscounted : f_.weeklyFull;
    }

    // Makes up to n claims, with original resin first and condensed for the rest. The caller has
    // checked affordable() with the same spendable, so at least one claim is made and the loop in
    // claims() moves on.
    void claim(std::size_t g, const Place& p, std::int32_t n, std::int32_t spendable, Rng* rng, Day* day) {
        if (p.kind == ClaimKind::WeeklyBoss) {
            const std::int32_t cost = weeklyCost();
            orig_ -= cost;
            weeklyDone_[p.weekly] = true;
            ++weeklyClaims_;
            give(g, p, 1, rng, day, false, cost);
            return;
        }
        // Example: n is 5, the cost 20, and 90 resin plus one condensed at 40 make 130 spendable.
        // The smallest of 5, 4 and 6 gives 4 claims, leaving 10 resin and 50 spendable for the
        // condensed step.
        const std::int32_t byOrig = std::min({n, orig_ / p.cost, spendable / p.cost});
        if (byOrig > 0) {
            orig_ -= byOrig * p.cost;
            spendable -= byOrig * p.cost;
            give(g, p, byOrig, rng, day, false, byOrig * p.cost);
        }
        if (byOrig < n && p.condensedOk && cond_ > 0) {
            const std::int32_t rewards = f_.condensedRewards;
            // Rounds up to whole condensed, so the claims may exceed n by a little: with 1 claim
            // left and 2 rewards each, one condensed is used and gives 2.
            std::int32_t uses = (n - byOrig + rewards - 1) / rewards;
            uses = std::min({uses, cond_, spendable / f_.condensedCost});
            if (uses > 0) {
                cond_ -= uses;
                if (day) day->condensedUsed += uses;
                // The resin is given as 0 because it left orig_ when it was condensed in
                // endOfDay().
                give(g, p, uses * rewards, rng, day, true, 0);
            }
        }
    }

    // The rewards of `times` claims at p: expected, or rolled as the facts describe.
    void give(std::size_t g, const Place& p, std::int32_t times, Rng* rng, Day* day, bool condensed, std::int32_t resin) {
        // Adds the rewards to the holdings, shares them out again and, when days are recorded,
        // writes the claim down. g is only the goal the claim is booked to; the rewards go to
        // whichever goals come first by priority.
        if (day) day->resinSpent += resin;
        for (auto& o : p.outs) {
            const Group& G = m_.groups[o.group];
            if (!rng) {
                // Without an rng the averages are added as they are, so the expected plan holds
                // fractions of items.
                for (std::size_t k = 0; k < o.expected.size(); ++k) h_[G.off + k] += times * o.expected[k];
            } else {
                for (std::int32_t t = 0; t < times; ++t) roll(p, o, *rng);
            }
            allocate(o.group);
        }
        if (p.kind == ClaimKind::WeeklyBoss && rng) {
            // The boss's rewards fall on its talent materials alike: those the goals need are outputs.
            for (std::int32_t t = 0; t < times; ++t) {
                const std::int32_t items = rollCount(bossWeeklyTotal(p), rng->unit());
                for (std::int32_t i = 0; i < items; ++i) {
                    // Picks among all the boss's materials, needed or not, and an index past the
                    // outputs is a reward no goal wants. With 3 materials and 1 needed, a third of
                    // the items count on average, the same share build() puts into the expected
                    // amounts.
                    const auto which = static_cast<std::size_t>(rng->next() % static_cast<std::uint64_t>(p.weeklyMaterials));
                    if (which < p.outs.size()) h_[m_.groups[p.outs[which].group].off] += 1;
                }
            }
            for (auto& o : p.outs) allocate(o.group);
        }
        // Mora and EXP are the same fixed amounts for simulated players; only materials are
        // rolled.
        mora_ += times * p.mora;
        exp_ += times * p.exp;
        // Has to follow the allocate() calls above, which may have changed the crafting mora.
        allocateMora();
        if (day) {
            Claim c{p.kind, p.name, p.family, m_.goalIds[g], times, condensed, resin, {}};
            for (auto& o : p.outs)
                for (std::size_t k = 0; k < o.expected.size(); ++k)
                    if (o.expected[k] > 0) c.expected.push_back({m_.groups[o.group].keys[k], times * o.expected[k]});
            if (p.mora > 0) c.expected.push_back({"mora", times * p.mora});
            if (p.exp > 0) c.expected.push_back({"characterExp", times * p.exp});
            // Claims in a row at the same place for the same goal and resin are one entry.
            if (!day->claims.empty()) {
                Claim& last = day->claims.back();
                if (last.kind == c.kind && last.place == c.place && last.family == c.family && last.goal == c.goal &&
                    last.condensed == c.condensed && c.kind != ClaimKind::WeeklyBoss) {
                    last.times += c.times;
                    last.resin += c.resin;
                    // Counts are added by position, relying on a place listing its outputs in the
                    // same order each time.
                    for (std::size_t i = 0; i < last.expected.size() && i < c.expected.size(); ++i)
                        last.expected[i].count += c.expected[i].count;
                    return;
                }
            }
            day->claims.push_back(std::move(c));
        }
    }

    // Items per claim over all the boss's talent materials together; the player's own figure goes
    // before the one in the facts.
    double bossWeeklyTotal(const Place& p) const {
        return s_.weeklyMaterialPerClaim ? *s_.weeklyMaterialPerClaim : f_.weeklyMaterialsPerClaim;
    }

    void roll(const Place& p, const Output& o, Rng& rng) {
        const std::size_t off = m_.groups[o.group].off;
        if (p.kind == ClaimKind::WeeklyBoss) return;  // rolled per boss in give()
        if (p.level) {
            const DomainLevel& l = *p.level;
            // A domain claim gives a base amount of the lowest tier plus a number of draws, both
            // rolled to whole items.
            h_[off] += rollCount(l.tier1Base, rng.unit());
            const std::int32_t draws = rollCount(l.draws, rng.unit());
            for (std::int32_t i = 0; i < draws; ++i) {
                // Walks the tier chances, taking off each one passed, and the last tier gets
                // whatever remains. With chances of 0.6, 0.3 and 0.1, a u of 0.7 passes the first,
                // becomes 0.1 and falls into the middle tier.
                double u = rng.unit();
                std::size_t k = 0;
                while (k + 1 < l.drawTiers.size() && u >= l.drawTiers[k]) u -= l.drawTiers[k++];
                h_[off + k] += 1;
            }
            return;
        }
        // World bosses: averages only, each tier's count rolled on its own.
        for (std::size_t k = 0; k < o.expected.size(); ++k) h_[off + k] += rollCount(o.expected[k], rng.unit());
    }

    void endOfDay(Day* day) {
        // Resin is condensed only when it would otherwise pass the cap, and only after the day's
        // claims, so it can be used from the next day on.
        if (orig_ > f_.resinCap && s_.useCondensed && f_.condensedCost > 0) {
            // Rounds up, so one condensed may reach below the cap: 230 resin, a cap of 200 and a
            // cost of 40 make 1, leaving 190. The next line limits this to the room left for
            // condensed and the resin at hand.
            std::int32_t make = (orig_ - f_.resinCap + f_.condensedCost - 1) / f_.condensedCost;
            make = std::min({make, f_.condensedHoldMax - cond_, orig_ / f_.condensedCost});
            if (make > 0) {
                orig_ -= make * f_.condensedCost;
                cond_ += make;
                if (day) day->condensedMade = make;
            }
        }
        // What neither claims nor condensing took is lost, so no day ends above the cap.
        const std::int32_t wasted = std::max(0, orig_ - f_.resinCap);
        orig_ -= wasted;
        if (day) {
            day->resinWasted = wasted;
            day->resinLeft = orig_;
            day->condensedLeft = cond_;
        }
    }

    // A Run keeps references, not copies, so the model, facts, settings and options must outlive
    // it.
    const Model& m_;
    const ScheduleFacts& f_;
    const GameSettings& s_;
    const ScheduleOptions& o_;
    // In order: holdings by group tier, deficits and crafting mora by goal and group, then mora
    // and character EXP shortfalls by goal.
    std::vector<double> h_, def_, cmora_, moraShort_, expShort_;
    std::vector<std::int32_t> finish_;
    std::vector<bool> weeklyDone_;
    std::int32_t weeklyClaims_ = 0;
    // orig_ is in resin, while cond_ counts pieces, each worth condensedCost.
    std::int32_t orig_ = 0, cond_ = 0, holdCap_ = 0, income_ = 0;
    double mora_ = 0, exp_ = 0;
    bool moraDirty_ = false;
};

// Null when the facts don't have the key. The pointer leads into the plan's own table.
const MaterialFacts* factsOf(const Plan& plan, const std::string& key) {
    auto it = plan.facts().find(key);
    return it == plan.facts().end() ? nullptr : &it->second;
}

// One craft of 3 makes each tier worth three of the one below: 2, 1 and 0.5 expected come to 2 + 3
// + 4.5 = 9.5. Without crafting the tiers are simply added up, which matches how allocate() counts
// such a deficit.
double worthOf(const std::vector<double>& expected, std::int32_t craft) {
    double w = 0, scale = 1;
    for (double e : expected) {
        w += e * scale;
        scale *= std::max(1, craft);
    }
    return w;
}

// The plan's goals and inventory as groups, places and needs, with what cannot be scheduled.
Model build(const Plan& plan, const ScheduleFacts& f, const GameSettings& s, std::int32_t worldLevel,
            std::vector<Problem>& problems) {
    Model m;
    const PlanData& data = plan.data();
    std::map<std::string, std::size_t> groupAt;  // by family (or key for untiered materials)
    // Finds the group of a material or creates it on first use, so groups exist only for what
    // goals need. A family comes in with all its tiers, because lower ones can be crafted up. It
    // may grow m.groups, so references into that vector must be taken after the call.
    auto groupOf = [&](const std::string& key) -> std::size_t {
        const MaterialInfo* info = data.material(key);
        const Family* fam = info ? data.family(info->family) : nullptr;
        const std::string id = fam ? fam->name : key;
        if (auto it = groupAt.find(id); it != groupAt.end()) return it->second;
        Group g;
        g.keys = fam ? fam->tiers : std::vector<std::string>{key};
        g.kind = info ? info->kind : MaterialKind::Boss;
        // Tiers count as craftable only where the facts say one is made from the tier right below;
        // otherwise craft stays 0.
        g.craftMora.assign(g.keys.size(), 0);
        for (std::size_t k = 1; k < g.keys.size(); ++k)
            if (auto* mf = factsOf(plan, g.keys[k]); mf && mf->craftedFrom == g.keys[k - 1] && mf->craftCount > 0) {
                g.craft = mf->craftCount;
                g.craftMora[k] = mf->craftMora;
            }
        const MaterialFacts* first = factsOf(plan, g.keys[0]);
        // The lowest tier's facts speak for the whole family. What can't be farmed is sorted out
        // first, whatever its kind.
        if (!first || !first->farmable) g.source = Source::None;
        else if (g.kind == MaterialKind::LocalSpecialty) g.source = Source::Local;
        else if (g.kind == MaterialKind::Common || g.kind == MaterialKind::Elite) g.source = Source::Enemy;
        else if (g.kind == MaterialKind::Crown) g.source = Source::None;
        else g.source = Source::Resin;
        if (first) {
            g.place = first->placeName;
            // Only domain materials follow the weekday; the others keep every day open.
            if (g.kind == MaterialKind::TalentBook || g.kind == MaterialKind::WeaponMaterial) g.weekdays = first->weekdays;
            g.droppedBy = first->droppedBy;
        }
        g.counted = g.source == Source::Resin || (g.source == Source::Local && s.localSpecialtyPerRound && *s.localSpecialtyPerRound > 0);
        // Taken before the holdings are appended, so that off + k is the place of tier k.
        g.off = m.have.size();
        for (auto& k : g.keys) m.have.push_back(static_cast<double>(plan.have(k)));
        m.groups.push_back(std::move(g));
        groupAt[id] = m.groups.size() - 1;
        return m.groups.size() - 1;
    };

    m.moraHave = static_cast<double>(plan.have(PlanData::kMora));
    m.expHave = static_cast<double>(plan.exp(false).have);
    std::int64_t weaponExpLeft = plan.exp(true).have;  // shared out by priority below
    const auto& goals = plan.goals();
    m.goalGroups.resize(goals.size());
    for (std::size_t gi = 0; gi < goals.size(); ++gi) {
        const Goal& goal = goals[gi];
        m.goalIds.push_back(goal.id);
        const Needs n = needsOf(data, goal);
        m.moraBase.push_back(static_cast<double>(n.mora + n.expMora));
        m.expNeed.push_back(goal.kind == GoalKind::Character ? static_cast<double>(n.exp) : 0.0);
        // Nothing in the schedule yields weapon EXP, so it is settled here by priority and doesn't
        // delay a goal. With 1000 held and needs of 700 and 500, the second goal is reported as
        // 200 short.
        if (goal.kind == GoalKind::Weapon && n.exp > 0) {
            const std::int64_t got = std::min(weaponExpLeft, n.exp);
            weaponExpLeft -= got;
            if (got < n.exp)
                problems.push_back({goal.id, "weaponExp", ProblemKind::NoSource,
                                    "No domain or boss in the facts gives it; the days leave out the " + groupedNumber(n.exp - got) +
                                        " EXP your enhancement ores do not cover."});
        }
        // Gathers the goal's needs per group first, so that several tiers of one family become a
        // single Need.
        std::map<std::size_t, std::vector<double>> byGroup;
        for (auto& [key, count] : n.materials) {
            const std::size_t grp = groupOf(key);
            const Group& G = m.groups[grp];
            auto& v = byGroup[grp];
            v.resize(G.keys.size(), 0);
            const auto tier = static_cast<std::size_t>(std::find(G.keys.begin(), G.keys.end(), key) - G.keys.begin());
            v[std::min(tier, G.keys.size() - 1)] += static_cast<double>(count);
            if (G.source == Source::None)
                problems.push_back({goal.id, key, ProblemKind::NoSource,
                                    "Only from quests, events or rewards; no domain, boss or enemy gives any."});
            else if (G.source == Source::Enemy)
                problems.push_back({goal.id, key, ProblemKind::NotCounted,
                                    "Dropped by enemies in the open world at no resin; the facts give no drop rate, so the days do not count on drops."});
            else if (G.source == Source::Local && !G.counted)
                problems.push_back({goal.id, key, ProblemKind::NotCounted,
                                    "Picked in the open world; say in My game about how many you pick in a round, and the days count the picking."});
        }
        for (auto& [grp, v] : byGroup) {
            // The offset is the length before the insert below, where this goal's tiers begin. One
            // entry per goal and group, added in goal order.
            m.groups[grp].needs.push_back({gi, m.needs.size()});
            m.needs.insert(m.needs.end(), v.begin(), v.end());
            if (m.groups[grp].counted) m.goalGroups[gi].push_back(grp);
        }
    }
    if (s.localSpecialtyPerRound) m.localPerRound = std::max(0.0, *s.localSpecialtyPerRound);
    // Whole days between rounds and at least 1, since gather() divides by it: 48 hours give 2.
    m.localEvery = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(f.localSpecialtyRespawnHours / 24)));

    // World boss drops at the world level; past the averages, the top one with the floor.
    const std::size_t wbAt = std::min<std::size_t>(static_cast<std::size_t>(worldLevel), f.worldBoss.size() - 1);
    m.gems = f.worldBoss[wbAt].gemByTier;
    // Below the top world level the table's average stands. From there on the player's own figure
    // is used, or, without one, the larger of the average and the floor.
    m.boss = f.worldBoss[wbAt].bossMaterial;
    if (worldLevel >= f.worldBossTopLevel)
        m.boss = s.worldBossMaterialAtTop ? *s.worldBossMaterialAtTop : std::max(m.boss, f.worldBossTopFloor);
    // A world level past the end of the table uses its last row.
    const auto& ley = f.leyLine[std::min<std::size_t>(static_cast<std::size_t>(worldLevel), f.leyLine.size() - 1)];

    const DomainLevel& talent = f.domainLevel(f.talentDomain, s.adventureRank);
    const DomainLevel& weapon = f.domainLevel(f.weaponDomain, s.adventureRank);
    // Gem families by the monsters that drop them.
    std::map<std::string, std::size_t> gemBy;
    // Only gem groups that some goal needs get in here. If a monster drops several of them,
    // emplace keeps the first.
    for (std::size_t grp = 0; grp < m.groups.size(); ++grp)
        if (m.groups[grp].kind == MaterialKind::Gem && m.groups[grp].source == Source::Resin)
            for (auto& mon : m.groups[grp].droppedBy) gemBy.emplace(mon, grp);
    // Weekly bosses: their talent materials in the facts.
    std::map<std::string, std::int32_t> weeklyMaterials;
    // Counts all farmable materials of a boss, also those no goal needs, because the rewards are
    // spread over all of them.
    for (auto& [key, mf] : plan.facts())
        if (mf.farmable && mf.place == PlaceKind::WeeklyBoss) ++weeklyMaterials[mf.placeName];

    std::map<std::string, std::size_t> placeAt;
    // Makes a place for each group that costs resin, except that the groups of one weekly boss
    // share a place.
    for (std::size_t grp = 0; grp < m.groups.size(); ++grp) {
        const Group& G = m.groups[grp];
        if (G.source != Source::Resin) continue;
        Place p;
        Output o{grp, {}, 0};
        switch (G.kind) {
            case MaterialKind::TalentBook:
            case MaterialKind::WeaponMaterial: {
                const bool isTalent = G.kind == MaterialKind::TalentBook;
                const DomainLevel& l = isTalent ? talent : weapon;
                p.kind = isTalent ? ClaimKind::TalentDomain : ClaimKind::WeaponDomain;
                p.name = G.place;
                p.family = data.material(G.keys[0]) ? data.material(G.keys[0])->family : G.keys[0];
                p.cost = isTalent ? f.talentDomainResin : f.weaponDomainResin;
                p.weekdays = G.weekdays;
                p.rank = 1;
                p.level = &l;
                p.mora = static_cast<double>(l.moraPerClaim);
                p.condensedOk = s.useCondensed;
                o.expected = l.expectedByTier;
                // Brings the list to the group's number of tiers, so give() can walk it and the
                // holdings together.
                o.expected.resize(G.keys.size(), 0);
                break;
            }
            case MaterialKind::Boss:
            case MaterialKind::Gem: {
                p.kind = ClaimKind::WorldBoss;
                p.name = G.place;
                p.cost = f.worldBossResin;
                p.rank = 2;
                o.expected = G.kind == MaterialKind::Boss ? std::vector<double>{m.boss} : m.gems;
                o.expected.resize(G.keys.size(), 0);
                break;
            }
            case MaterialKind::WeeklyBoss: {
                // Looks for the place an earlier material of the same boss made. Sharing it means
                // one claim serves all the boss's needed materials and counts once toward the
                // week.
                auto it = placeAt.find("weekly:" + G.place);
                const std::int32_t count = std::max(1, weeklyMaterials[G.place]);
                // The estimate counts the boss's materials together: a given one comes a share of the time.
                const double each = (s.weeklyMaterialPerClaim ? *s.weeklyMaterialPerClaim : f.weeklyMaterialsPerClaim) / count;
                o.expected = {each};
                o.worth = each;
                if (it != placeAt.end()) {
                    m.places[it->second].outs.push_back(o);
                    continue;
                }
                p.kind = ClaimKind::WeeklyBoss;
                p.name = G.place;
                p.cost = f.weeklyDiscounted;
                p.rank = 0;
                p.weeklyMaterials = count;
                // The index into a run's weeklyDone_, handed out as each boss gets its place.
                p.weekly = m.weeklyCount++;
                p.outs.push_back(o);
                placeAt["weekly:" + G.place] = m.places.size();
                m.places.push_back(std::move(p));
                continue;
            }
            default: continue;
        }
        // Reached by domains and world bosses only; weekly bosses have added their place and gone
        // on to the next group.
        o.worth = worthOf(o.expected, G.craft);
        p.outs.push_back(std::move(o));
        if (G.kind == MaterialKind::Boss)  // the boss's gems come along
            for (auto& mon : G.droppedBy)
                if (auto it = gemBy.find(mon); it != gemBy.end()) {
                    // The same claim may then serve a goal's boss material and its gems. A single
                    // gem group is added per boss place: the loop stops at the first match.
                    Output gem{it->second, m.gems, worthOf(m.gems, m.groups[it->second].craft)};
                    gem.expected.resize(m.groups[it->second].keys.size(), 0);
                    p.outs.push_back(std::move(gem));
                    break;
                }
        m.places.push_back(std::move(p));
    }
    // The ley lines come after all material places, so every index below moraLine is a place with
    // outputs.
    const std::size_t moraLine = m.places.size();
    m.places.push_back({ClaimKind::LeyLineMora, "Ley line", "", f.leyLineResin, kEveryDay, 3, {}, static_cast<double>(ley.mora)});
    m.places.back().condensedOk = s.useCondensed;
    const std::size_t expLine = m.places.size();
    m.places.push_back({ClaimKind::LeyLineExp, "Ley line", "", f.leyLineResin, kEveryDay, 3, {}, 0, static_cast<double>(ley.characterExp)});
    m.places.back().condensedOk = s.useCondensed;

    // Each goal's places: those with an output it needs, by rank (boss places before gem-only ones).
    m.goalPlaces.resize(goals.size());
    for (std::size_t gi = 0; gi < goals.size(); ++gi) {
        std::set<std::size_t> mine(m.goalGroups[gi].begin(), m.goalGroups[gi].end());
        auto& list = m.goalPlaces[gi];
        for (std::size_t pi = 0; pi < moraLine; ++pi)
            for (auto& o : m.places[pi].outs)
                if (mine.count(o.group)) {
                    list.push_back(pi);
                    break;
                }
        // On every goal's list, even when its mora is covered now: crafting costs can change
        // during a run, and helps() returns 0 while there is no shortfall.
        list.push_back(moraLine);
        if (m.expNeed[gi] > 0) list.push_back(expLine);
        // The output counts are swapped between the two sides, so ranks go up while, within a
        // rank, places with more outputs come first. The break in claims() depends on the order by
        // rank.
        std::stable_sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
            const Place &pa = m.places[a], &pb = m.places[b];
            return std::make_pair(pa.rank, pb.outs.size()) < std::make_pair(pb.rank, pa.outs.size());
        });
    }
    return m;
}

}  // namespace

std::int64_t gameDayStart(std::int64_t unixSeconds, std::int32_t utcOffsetMinutes, std::int32_t resetHour) {
    // Shifts the time so that a game day begins at a multiple of 86400, rounds down and shifts
    // back. Example: an offset of 60 minutes and a reset at 4 make the shift -10800; time 0, 01:00
    // local, gives -75600, which is 04:00 local the day before.
    const std::int64_t shift = std::int64_t(utcOffsetMinutes) * 60 - std::int64_t(resetHour) * 3600;
    return floorDiv(unixSeconds + shift, 86400) * 86400 - shift;
}

// Rounds an average to a whole count at random without changing the average: 2.3 gives 3 when u is
// below 0.3 and otherwise 2. u has to be at least 0 and below 1.
std::int32_t rollCount(double mean, double u) {
    const double whole = std::floor(mean);
    return static_cast<std::int32_t>(whole) + (u < mean - whole ? 1 : 0);
}

// p runs from 0 to 1. The list is taken by value because nth_element reorders it. Unfinished runs
// count as the latest of all: for 5, -1 and 3, a p of 0.1 gives 3, and 0.9 lands on the unfinished
// one and returns -1.
std::int32_t percentileDay(std::vector<std::int32_t> days, double p) {
    if (days.empty()) return -1;
    for (auto& d : days)
        if (d < 0) d = INT_MAX;
    const auto at = static_cast<std::size_t>(std::lround(p * static_cast<double>(days.size() - 1)));
    std::nth_element(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(at), days.end());
    const std::int32_t d = days[at];
    return d == INT_MAX ? -1 : d;
}

namespace {

// Players [from, to): each rolls from its own seed, so any slicing gives the same days.
void simulate(Run& run, const ScheduleOptions& o, std::int32_t from, std::int32_t to, std::int32_t weekday0, std::int64_t start,
              std::vector<std::vector<std::int32_t>>& sims) {
    for (std::int32_t i = from; i < to; ++i) {
        // The multiplier is odd, so different player numbers always give different seeds.
        Rng rng(o.seed ^ (0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(i + 1)));
        const auto& finish = run.run(&rng, weekday0, start, nullptr);
        // Collected by goal rather than by player, as percentileDay() wants them. Unfinished goals
        // go in as -1.
        for (std::size_t g = 0; g < finish.size(); ++g) sims[g].push_back(finish[g]);
    }
}

}  // namespace

Schedule planSchedule(const Plan& plan, const ScheduleFacts& facts, const GameSettings& settings, std::int64_t now,
                      std::int32_t utcOffsetMinutes, const ScheduleOptions& options) {
    Schedule out;
    out.worldLevel = facts.worldLevel(settings.adventureRank, settings.lowerWorldLevel);
    out.talentDomainLevel = facts.domainLevel(facts.talentDomain, settings.adventureRank).level;
    out.weaponDomainLevel = facts.domainLevel(facts.weaponDomain, settings.adventureRank).level;
    const Model m = build(plan, facts, settings, out.worldLevel, out.problems);

    const std::int64_t start = gameDayStart(now, utcOffsetMinutes, facts.dailyResetHour);
    const std::int32_t weekday0 = gameWeekday(now, utcOffsetMinutes);
    Run run(m, facts, settings, options);
    // A copy on purpose: simulate() uses the same Run again and overwrites the finish days it
    // returns.
    const std::vector<std::int32_t> expected = run.run(nullptr, weekday0, start, &out.days);

    std::vector<std::vector<std::int32_t>> sims(m.goalIds.size());
    simulate(run, options, 0, options.players, weekday0, start, sims);
    std::set<GoalId> lacking;
    // Goals that need something without a source still get a day, but the last field of their
    // GoalFinish is false. Materials that are merely not counted don't cause this.
    for (auto& p : out.problems)
        if (p.kind == ProblemKind::NoSource) lacking.insert(p.goal);
    for (std::size_t g = 0; g < m.goalIds.size(); ++g) {
        GoalFinish f{m.goalIds[g], expected[g], expected[g], expected[g], !lacking.count(m.goalIds[g])};
        if (options.players > 0) {
            f.earlyDay = percentileDay(sims[g], 0.1);
            f.lateDay = percentileDay(sims[g], 0.9);
        }
        if (expected[g] < 0)
            out.problems.push_back({m.goalIds[g], "", ProblemKind::BeyondHorizon,
                                    "Not done within " + std::to_string(options.horizonDays) + " days at this resin."});
        out.goals.push_back(f);
    }
    return out;
}

// The model, settings and options are the state's own: the run refers to them.
struct PlayerRange::State {
    // The order of the members matters: they are built as declared, and run binds to model,
    // settings and options while sims takes its size from model. Those references are also why a
    // State must stay where it was created.
    Model model;
    GameSettings settings;
    ScheduleOptions options;
    std::int64_t start;
    std::int32_t weekday0;
    Run run;
    std::vector<std::vector<std::int32_t>> sims;
    // The next player to simulate; all before it are already in sims.
    std::int32_t next = 0;
    State(Model m, const ScheduleFacts& f, const GameSettings& s, const ScheduleOptions& o, std::int64_t st, std::int32_t wd)
        : model(std::move(m)), settings(s), options(o), start(st), weekday0(wd), run(model, f, settings, options),
          sims(model.goalIds.size()) {}
};

PlayerRange::PlayerRange(const Plan& plan, const ScheduleFacts& facts, const GameSettings& settings, std::int64_t now,
                         std::int32_t utcOffsetMinutes, const ScheduleOptions& options) {
    std::vector<Problem> problems;  // the expected plan's to tell
    Model m = build(plan, facts, settings, facts.worldLevel(settings.adventureRank, settings.lowerWorldLevel), problems);
    // The settings and options are copied into the State, but the facts are only referred to, so
    // they must outlive this object.
    state_ = std::make_unique<State>(std::move(m), facts, settings, options, gameDayStart(now, utcOffsetMinutes, facts.dailyResetHour),
                                     gameWeekday(now, utcOffsetMinutes));
}

PlayerRange::~PlayerRange() = default;

// Simulates up to that many more players, stopping at options.players, and returns whether all are
// through. A negative number counts as 0. Seeds depend only on the player's number, so the size of
// the steps doesn't affect the result.
bool PlayerRange::step(std::int32_t players) {
    auto& st = *state_;
    const std::int32_t to = std::min(st.options.players, st.next + std::max(0, players));
    simulate(st.run, st.options, st.next, to, st.weekday0, st.start, st.sims);
    st.next = to;
    return done();
}

bool PlayerRange::done() const { return state_->next >= state_->options.players; }

// Can be called before all players are through and then gives the range so far; with none
// simulated yet, both days become -1. Goals are matched by position, so the schedule must come
// from the same plan with its goals in the same order.
void PlayerRange::fill(Schedule& s) const {
    for (std::size_t g = 0; g < s.goals.size() && g < state_->sims.size(); ++g) {
        s.goals[g].earlyDay = percentileDay(state_->sims[g], 0.1);
        s.goals[g].lateDay = percentileDay(state_->sims[g], 0.9);
    }
}

}  // namespace planner
