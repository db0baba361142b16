// The menu and race music: a small step sequencer with drum, bass, pad, arpeggio and lead voices.
// Each piece is a loop: notes that run past the end ring on into the start, and the echo and reverb
// are run round twice, so the seam cannot be heard.
#include <array>

#include "tools/soundgen/Clips.h"
#include "tools/soundgen/Master.h"

namespace soundgen {

namespace {

// Turns tables of tempo, key, chords and switches into finished, mastered music buffers. A
// Renderer takes one Song, sizes a buffer per voice to the whole loop, and walks the sections bar
// by bar while the voice methods add notes at sixteenth-step positions. mix() then joins the
// voices with echo and reverb and hands the sum to masterMusic(). Voices share duck_, which kicks
// write and mix() reads, and one random generator, so adding or moving a voice that draws from it
// changes the melodies and noise after it.
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
// Semitones above the tonic for scale degrees 0 to 6, as in the minor table. pitch() relies on
// exactly seven entries.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// HalfTime sets more than the drum pattern: arpBar() also halves its speed and changes to a bell
// tone for it.
enum class Groove { HalfTime, FourOnFloor, Breakbeat };
enum class BassLine { Pulse, Eighths, Offbeat, Syncopated };
enum class LeadTone { Soft, Saw, Square };

// What plays in a run of bars.
struct Section {
    // Lead phrases are two bars long and start on even bars of the section, so an odd count would
    // let the last phrase run into the next section.
    int bars;
    std::array<int, 4> chords;  // scale degrees, one per bar, repeating
    int drums;                  // 0 none, 1 hats and light kick, 2 full
    bool bass, pad, arp, lead;
    // An unchecked index into kMotifs. It matters even when lead is off, because the contour is
    // still drawn and its length decides how many random numbers are used up.
    int motif;   // rhythm template of the lead
    bool riser;  // noise swell over the last bar, into what follows
};

struct Song {
    double bpm;
    int tonic;  // MIDI note of the key's root, low octave
    const int* scale;
    Groove groove;
    BassLine bassLine;
    LeadTone leadTone;
    uint64_t seed;
    std::vector<Section> sections;
};

struct Note {
    // Steps run from 0 to 31 over the two-bar phrase; from step 16 on, leadPhrase() uses the
    // second bar's chord.
    int step, length;  // sixteenths
};

// Two-bar rhythm templates for the lead.
const std::vector<std::vector<Note>> kMotifs = {
    {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 2}, {14, 2}, {16, 3}, {19, 3}, {22, 2}, {24, 8}},
    {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}, {16, 2}, {18, 2}, {20, 4}, {24, 6}, {30, 2}},
    {{0, 4}, {4, 4}, {8, 6}, {14, 2}, {16, 4}, {20, 2}, {22, 2}, {24, 8}},
    {{0, 3}, {3, 3}, {6, 4}, {10, 2}, {12, 4}, {16, 3}, {19, 3}, {22, 3}, {25, 7}},
    {{0, 6}, {6, 2}, {8, 8}, {16, 4}, {20, 4}, {24, 8}},
    {{0, 2},
     {2, 1},
     {3, 1},
     {4, 2},
     {6, 2},
     {8, 2},
     {10, 2},
     {12, 2},
     {14, 2},
     {16, 2},
     {18, 2},
     {20, 2},
     {22, 2},
     {24, 8}},
};

// Good for one render() per object: the voices add into buffers that are silenced just once, in
// the constructor, so a second call would lay every note on top of itself.
class Renderer {
public:
    explicit Renderer(const Song& song) : song_(song), rng_(song.seed) {
        // Seconds per sixteenth, with four to a beat: at 160 BPM, 60 / 160 / 4 = 0.09375 s, so
        // four bars of 16 steps last 6 s.
        step_ = 60.0 / song.bpm / 4.0;
        for (const Section& s : song.sections) bars_ += s.bars;
        // Needs bars_ and step_ to be complete. The voice buffers below take this length, and at()
        // wraps by it.
        length_ = samplesFor(bars_ * 16 * step_);
        for (Buffer* b : {&drums_, &bass_, &pad_, &arp_, &lead_, &fx_}) b->assign(length_, 0.0f);
        // Here 1 means full level; kicks can pull the gain down but not raise it.
        duck_.assign(length_, 1.0f);
    }

    Buffer render() {
        int bar = 0;
        for (const Section& s : song_.sections) {
            renderSection(s, bar);
            bar += s.bars;
        }
        return mix();
    }

private:
    // Converts the whole distance from the loop's start, not a running sum of step lengths, so
    // rounding errors do not pile up over the bars. The modulo keeps the index inside the buffers.
    size_t at(double steps) const { return samplesFor(steps * step_) % length_; }
    double seconds(double steps) const { return steps * step_; }

    // The pitch of scale index i (7 per octave) above the tonic.
    int pitch(int i) const {
        // Rounds down for negative indices too, so the table index stays within 0 to 6. For i = -1
        // the octave is -1 and the table index 6: with tonic 45 in minor that gives 45 - 12 + 10 =
        // 43.
        const int octave = i >= 0 ? i / 7 : -((-i + 6) / 7);
        return song_.tonic + 12 * octave + song_.scale[i - 7 * octave];
    }
    // Stacks every other scale degree, so the scale itself decides whether the chord is major or
    // minor. With tonic 45 in minor, degree 0 gives 45, 48, 52 and degree 5 gives 53, 57, 60.
    std::array<int, 3> triad(int degree) const {
        return {pitch(degree), pitch(degree + 2), pitch(degree + 4)};
    }
    // Moves by whole octaves, so the note keeps its name and ends up within low to low + 11:
    // fold(53, 33) is 41.
    static int fold(int note, int low) {  // into the octave starting at low
        while (note < low) note += 12;
        while (note >= low + 12) note -= 12;
        return note;
    }

    void renderSection(const Section& s, int firstBar) {
        // Drawn once per section, before any bar is rendered, so that its phrases share one
        // melodic idea.
        std::vector<int> contour = makeContour(kMotifs[static_cast<size_t>(s.motif)].size());
        for (int b = 0; b < s.bars; ++b) {
            const int bar = firstBar + b;
            const int degree = s.chords[static_cast<size_t>(b % 4)];
            const double barStep = bar * 16.0;
            if (s.drums) drumBar(barStep, s.drums, b == 0, b == s.bars - 1 && s.drums == 2);
            if (s.bass) bassBar(barStep, degree);
            if (s.pad) padBar(barStep, degree);
            if (s.arp) arpBar(barStep, degree);
            if (s.riser && b == s.bars - 1) riser(barStep);
            // A changed ending is carried forward: in an eight-bar section the first phrase plays
            // the drawn contour, the second and third share one answer, and the fourth alters that
            // answer again.
            if (s.lead && b % 2 == 0) {
                // Every other phrase answers the first: same rhythm, new ending.
                if ((b / 2) % 2 == 1) contour = answer(contour);
                // The chord of the phrase's second bar. The last argument below marks the
                // section's final phrase, such as the one starting at bar 6 of 8.
                const int nextDegree = s.chords[static_cast<size_t>((b + 1) % 4)];
                leadPhrase(barStep, s.motif, contour, degree, nextDegree, b + 2 >= s.bars);
            }
        }
    }

    // A random walk in scale steps relative to the chord root, starting on the root and held
    // within -3 to 6. Five of the ten table entries are single steps, so the line moves mostly to
    // neighbouring notes.
    std::vector<int> makeContour(size_t n) {
        std::vector<int> c(n);
        int v = 0;
        for (size_t i = 0; i < n; ++i) {
            c[i] = v;
            static constexpr int kSteps[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3, 1};
            v = std::clamp(v + kSteps[rng_.below(10)], -3, 6);
        }
        return c;
    }
    std::vector<int> answer(std::vector<int> c) {
        // The size test keeps the unsigned subtraction from wrapping on short contours. Up to
        // three notes at the end are shifted, each from where it stood.
        for (size_t i = c.size() >= 3 ? c.size() - 3 : 0; i < c.size(); ++i)
            c[i] = std::clamp(c[i] + rng_.below(5) - 2, -3, 6);
        // Overrides the last shift, so the answer comes home to the chord root; c must not be
        // empty.
        c.back() = 0;
        return c;
    }

    // --- drums ---

    void drumBar(double s0, int level, bool sectionStart, bool fill) {
        const Groove g = song_.groove;
        for (int i = 0; i < 16; ++i) {
            const double s = s0 + i;
            // The last beat of the bar, steps 12 to 15.
            const bool fillZone = fill && i >= 12;
            switch (g) {
                case Groove::HalfTime:
                    if (i == 0 || (level == 2 && (i == 10 || i == 7))) kick(s, i == 0 ? 1.0 : 0.7);
                    if (level == 2 && i == 8) snare(s, 0.9);
                    if (i % 2 == 0) hat(s, i % 4 == 2 ? 0.5 : 0.3, false);
                    break;
                case Groove::FourOnFloor:
                    // At level 1 just the downbeat kick remains; at level 2 there is one on each
                    // beat.
                    if (i % 4 == 0 && !(level == 1 && i != 0)) kick(s, 1.0);
                    if (level == 2 && (i == 4 || i == 12)) clap(s, 0.9);
                    // The open hat falls halfway between kicks at both levels, while the closed
                    // hats on the other steps need level 2.
                    if (i % 4 == 2)
                        hat(s, 0.55, true);
                    else if (level == 2)
                        hat(s, i % 2 ? 0.25 : 0.35, false);
                    break;
                case Groove::Breakbeat:
                    if (i == 0 || i == 7 || i == 10 || (level == 2 && i == 14)) kick(s, i == 0 ? 1.0 : 0.8);
                    if (level == 2 && (i == 4 || i == 12)) snare(s, 1.0);
                    if (level == 2 && (i == 15 || i == 9)) snare(s, 0.3);
                    hat(s, i % 2 ? 0.22 : 0.4, i == 6);
                    break;
            }
            // Places extra snares halfway between sixteenths, doubling the density over the
            // groove, and rising in level from 0.35 at step 12 to 0.65 at step 15.
            if (fillZone) snare(s + 0.5, 0.35 + 0.1 * (i - 12));
        }
        if (sectionStart && level == 2) cymbal(s0, 0.8);
    }

    void kick(double s, double vel) {
        Buffer b(samplesFor(0.45));
        double ph = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The phase is summed in cycles because the pitch moves, from 158 Hz down towards 48;
            // multiplying a changing frequency by t would bend the sweep.
            ph += (48 + 110 * std::exp(-t / 0.035)) / kRate;
            // The 1 ms ramp softens the start of the sine alone; the short noise burst stays
            // unramped and gives the attack its tick.
            b[i] = static_cast<float>(std::sin(kTwoPi * ph) * expDecay(t, 0.2) * std::min(1.0, t / 0.001) +
                                      0.25 * rng_.bip() * expDecay(t, 0.003));
        }
        addAt(drums_, at(s), b, 0.9 * vel, true);
        // The kick pushes the pad and bass down for a moment: the pump of dance music.
        const size_t k0 = at(s);
        // At full velocity the gain drops to about 0.57 after 4 ms and is back to about 0.98 when
        // the 0.3 s end. The index wraps, so a kick near the seam also ducks the loop's start.
        for (size_t i = 0; i < samplesFor(0.3); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double g = 1.0 - 0.45 * vel * std::min(1.0, t / 0.004) * std::exp(-t / 0.09);
            float& d = duck_[(k0 + i) % length_];
            // Taking the minimum keeps the deeper dip where two kicks overlap, rather than
            // multiplying them.
            d = std::min(d, static_cast<float>(g));
        }
    }

    void snare(double s, double vel) {
        Buffer b(samplesFor(0.3));
        Svf body, crack;
        Osc tone;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double n = rng_.bip();
            // A tone falling from 225 to 185 Hz gives the body; noise kept roughly between 1200
            // and 9000 Hz lasts longer and gives the rattle.
            b[i] = static_cast<float>(0.5 * tone.sine(185 + 40 * std::exp(-t / 0.01)) * expDecay(t, 0.05) +
                                      0.6 * crack.hp(body.lp(n, 9000), 1200) * expDecay(t, 0.09));
        }
        addAt(drums_, at(s), b, 0.55 * vel, true);
    }

    void clap(double s, double vel) {
        Buffer b(samplesFor(0.35));
        Svf band;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            double env = 0;
            // Three quick bursts, 11 and 12 ms apart, imitate several hands. The largest envelope
            // is used, not the sum, so overlapping bursts do not build up.
            for (double o : {0.0, 0.011, 0.023}) env = std::max(env, expDecay(t - o, 0.006));
            // The comparison acts as a factor of 0 or 1 that holds the longer tail back until 30
            // ms.
            env = std::max(env, 0.7 * expDecay(t - 0.03, 0.1) * (t > 0.03));
            b[i] = static_cast<float>(band.bp(rng_.bip(), 1300, 1.2) * env);
        }
        addAt(drums_, at(s), b, 0.8 * vel, true);
    }

    // Hats and cymbals from six detuned square waves, as drum machines make them.
    Buffer metal(double seconds, double tau, double highpass) {
        static constexpr double kFreqs[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
        Osc o[6];
        Svf hp, hp2;
        Buffer b(samplesFor(seconds));
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            double x = 0;
            for (int k = 0; k < 6; ++k) x += o[k].pulse(kFreqs[k] * 1.7);
            x = 0.6 * x / 6 + 0.5 * rng_.bip();
            // Two high-pass stages in series cut the squares' low partials more steeply than one
            // would; the ramp softens the onset.
            b[i] = static_cast<float>(hp2.hp(hp.hp(x, highpass), highpass) * expDecay(t, tau) *
                                      std::min(1.0, t / 0.0008));
        }
        return b;
    }
    // Hats are simply added, so a closed hat does not cut off an open one still ringing.
    void hat(double s, double vel, bool open) {
        addAt(drums_, at(s), metal(open ? 0.35 : 0.08, open ? 0.11 : 0.022, 7500), 0.5 * vel, true);
    }
    void cymbal(double s, double vel) { addAt(drums_, at(s), metal(2.0, 0.55, 5500), 0.5 * vel, true); }

    void riser(double s0) {
        const size_t n = samplesFor(seconds(16));
        Buffer b(n);
        Svf f;
        for (size_t i = 0; i < n; ++i) {
            // Both pitch and level follow u squared, so most of the rise comes late: halfway
            // through the bar the band sits at 1900 Hz, at a quarter of the final level.
            const double u = static_cast<double>(i) / static_cast<double>(n);
            b[i] = static_cast<float>(f.bp(rng_.bip(), 400 + 6000 * u * u, 1.5) * u * u);
        }
        fadeOut(b, 0.012);  // cut at the downbeat, but not with a click
        addAt(fx_, at(s0), b, 0.7, true);
    }

    // --- tuned voices ---

    void bassNote(double s, double lengthSteps, int note, double vel) {
        const double gate = seconds(lengthSteps) * 0.9;
        // The extra 0.08 s leaves room for the 0.02 s release after the gate closes; a longer
        // release needs a longer buffer.
        Buffer b(samplesFor(gate + 0.08));
        Osc saw, sub;
        Svf f;
        const double hz = midiToHz(note);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double cutoff = 280 + 1700 * std::exp(-t / 0.07);
            // The sine bypasses the filter, so the fundamental stays firm while the saw darkens as
            // the cutoff falls from 1980 towards 280 Hz.
            const double x = 0.55 * f.lp(saw.saw(hz), cutoff, 1.6) + 0.5 * sub.sine(hz);
            // Saturating before the envelope keeps the drive the same as the note fades.
            b[i] = static_cast<float>(std::tanh(1.5 * x) * adsr(t, gate, 0.003, 0.15, 0.75, 0.02));
        }
        addAt(bass_, at(s), b, 0.6 * vel, true);
    }

    void bassBar(double s0, int degree) {
        const int root = fold(pitch(degree), 33);  // A1..G#2
        switch (song_.bassLine) {
            case BassLine::Pulse:
                for (int i = 0; i < 16; i += 2) bassNote(s0 + i, 2, root, i % 8 == 0 ? 1.0 : 0.7);
                break;
            case BassLine::Eighths:
                for (int i = 0; i < 16; i += 2) bassNote(s0 + i, 2, i % 4 == 2 ? root + 12 : root, 1.0);
                break;
            case BassLine::Offbeat:
                for (int i = 2; i < 16; i += 4) bassNote(s0 + i, 2, root + 12, 1.0);
                for (int i = 0; i < 16; i += 4) bassNote(s0 + i, 1, root, 0.5);
                break;
            case BassLine::Syncopated: {
                static constexpr int kHits[] = {0, 3, 6, 8, 11, 14};
                // The lengths come out as 3, 3, 2, 3, 3, 2, which fill the 16 steps with each
                // note's slot ending where the next begins.
                for (int h : kHits)
                    bassNote(s0 + h, h == 6 || h == 14 ? 2 : 3, h == 11 ? root + 12 : root, 1.0);
                break;
            }
        }
    }

    void padBar(double s0, int degree) {
        const double gate = seconds(16);
        for (int note : triad(degree)) {
            // Folding all three notes into 55 to 66 keeps the chords close together, so the pad
            // shifts little when the chord changes.
            const int n = fold(note, 55);
            Buffer b(samplesFor(gate + 0.6));
            Osc o[3];
            Svf f;
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                double x = 0;
                // Three saws 0.12 semitones apart beat slowly against each other, which thickens
                // the sound.
                for (int k = 0; k < 3; ++k) x += o[k].saw(midiToHz(n + (k - 1) * 0.12));
                b[i] = static_cast<float>(f.lp(x / 3, 1300, 0.7) * adsr(t, gate, 0.25, 0.6, 0.8, 0.3));
            }
            addAt(pad_, at(s0), b, 0.18, true);
        }
    }

    void arpBar(double s0, int degree) {
        const auto chord = triad(degree);
        // Folding can reorder the chord: 45, 48, 52 become 69, 72, 64, and the fourth tone is the
        // root an octave up, 81.
        const int tones[4] = {fold(chord[0], 64), fold(chord[1], 64), fold(chord[2], 64),
                              fold(chord[0], 64) + 12};
        const bool calm = song_.groove == Groove::HalfTime;
        static constexpr int kOrder[8] = {0, 1, 2, 3, 2, 1, 0, 2};
        for (int i = 0; i < 16; i += calm ? 2 : 1) {
            // The eight-note pattern spans the bar once when calm and twice otherwise.
            const int note = tones[kOrder[(calm ? i / 2 : i) % 8]];
            Buffer b(samplesFor(calm ? 0.6 : 0.25));
            Osc o, m;
            Svf f;
            const double hz = midiToHz(note);
            for (size_t k = 0; k < b.size(); ++k) {
                const double t = static_cast<double>(k) / kRate;
                double x;
                // Phase modulation at 3.5 times the pitch gives inharmonic, bell-like partials;
                // its depth decays faster than the note, leaving a purer tone.
                if (calm)  // a soft bell for the menu
                    x = std::sin(kTwoPi * hz * t + 1.2 * expDecay(t, 0.15) * m.sine(hz * 3.5)) *
                        expDecay(t, 0.35);
                else
                    x = f.lp(o.pulse(hz, 0.3), 700 + 3500 * std::exp(-t / 0.04), 1.2) * expDecay(t, 0.09);
                b[k] = static_cast<float>(x * std::min(1.0, t / 0.002));
            }
            addAt(arp_, at(s0 + i), b, calm ? 0.25 : 0.18, true);
        }
    }

    void leadNote(double s, double lengthSteps, int note) {
        const double gate = seconds(lengthSteps) * 0.92;
        Buffer b(samplesFor(gate + 0.25));
        Osc o1, o2, o3, vib;
        Svf f;
        const double hz = midiToHz(note);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Vibrato fades in between 0.12 and 0.3 s, so quick notes stay straight. Its depth of
            // 0.6 percent is about 10 cents either way.
            const double v = 1.0 + 0.006 * smoothstep(0.12, 0.3, t) * vib.sine(5.5);
            double x = 0;
            switch (song_.leadTone) {
                case LeadTone::Soft:
                    x = 0.7 * o1.triangle(hz * v) + 0.3 * f.lp(o2.saw(hz * v * 1.003), 1800, 0.7);
                    break;
                case LeadTone::Saw:
                    x = f.lp(0.5 * o1.saw(hz * v * 1.004) + 0.5 * o2.saw(hz * v * 0.996) +
                                 0.3 * o3.pulse(hz * v * 0.5),
                             1500 + 3000 * std::exp(-t / 0.25), 1.0);
                    break;
                case LeadTone::Square:
                    x = f.lp(0.6 * o1.pulse(hz * v, 0.5) + 0.4 * o2.pulse(hz * v * 1.005, 0.25),
                             2400 + 2500 * std::exp(-t / 0.15), 0.9);
                    break;
            }
            b[i] = static_cast<float>(x * adsr(t, gate, 0.008, 0.25, 0.75, 0.08));
        }
        addAt(lead_, at(s), b, 0.45, true);
    }

    void leadPhrase(double s0, int motif, const std::vector<int>& contour, int degree, int nextDegree,
                    bool cadence) {
        const auto& notes = kMotifs[static_cast<size_t>(motif)];
        // Anchor: the scale index of the chord root in the lead's register.
        int anchor = 0;
        while (pitch(anchor) < 62) anchor += 7;
        // The loop stops at the first tonic at or above 62: tonic 45 climbs through 57 to 69,
        // index 14. Adding the degree makes contour value 0 the first chord's root.
        anchor += degree;
        for (size_t k = 0; k < notes.size(); ++k) {
            const Note& n = notes[k];
            const int chordDegree = n.step < 16 ? degree : nextDegree;
            // Unsnapped notes in the second bar still count from the first bar's chord root, which
            // keeps the phrase one continuous line.
            int note = pitch(anchor + contour[k]);
            if (n.step % 8 == 0 || k + 1 == notes.size()) {  // strong beats land on the chord
                int best = note, bestDist = 99;
                for (int c : triad(chordDegree))
                    for (int o = -24; o <= 24; o += 12) {
                        const int cand = c + o;
                        // The strict comparison lets the first candidate found win a tie. The
                        // distance must be stored before best changes hands, since both belong to
                        // the same match.
                        if (std::abs(cand - note) < bestDist) bestDist = std::abs(cand - note), best = cand;
                    }
                note = best;
            }
            // Replaces the snapped note, so a section's lead closes on the root of its last chord,
            // between 67 and 78.
            if (cadence && k + 1 == notes.size()) note = fold(pitch(chordDegree), 67);
            leadNote(s0 + n.step, n.length, note);
        }
    }

    // --- mixing ---

    // Runs a process over the loop twice and keeps the second pass, so its state closes the loop.
    template <class F>
    void circular(Buffer& b, F&& f) {
        for (size_t pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < b.size(); ++i) {
                const float y = static_cast<float>(f(b[i]));
                // Leaving b untouched in the first pass matters: the second pass then filters the
                // original input, not one already filtered.
                if (pass == 1) b[i] = y;
            }
    }

    Buffer echo(const Buffer& in, double delaySteps, double feedback) {
        const size_t d = samplesFor(seconds(delaySteps));
        Buffer out(in.size(), 0.0f);
        OnePole tone;
        tone.setCutoff(3500);
        // out is not cleared between passes, so repeats that cross the seam feed the next pass.
        // With feedback below 1, what is still missing after three passes is small.
        for (size_t pass = 0; pass < 3; ++pass)
            for (size_t i = 0; i < in.size(); ++i) {
                // Looks d samples back around the loop; reducing d first keeps the unsigned sum
                // from going below zero, even for a delay longer than the loop.
                const size_t j = (i + in.size() - d % in.size()) % in.size();
                // The filter sits inside the feedback path, so each repeat is duller than the one
                // before. The result holds echoes without the dry signal.
                out[i] = static_cast<float>(tone.lp(in[j] + feedback * out[j]));
            }
        return out;
    }

    Buffer mix() {
        Buffer leadEcho = echo(lead_, 3, 0.35);
        Buffer send(length_);
        for (size_t i = 0; i < length_; ++i)
            send[i] = 0.6f * lead_[i] + 0.8f * pad_[i] + 0.7f * arp_[i] + 0.3f * leadEcho[i];
        // Drums, bass and riser are left out of the send, which keeps the low end and the hits
        // dry.
        const Buffer wet = reverb(send, 0.75, 0.45, 0, true);
        Buffer out(length_);
        for (size_t i = 0; i < length_; ++i) {
            // Ducks bass and pad directly; the pad's share of the reverb was sent at full level
            // and does not pump.
            const double d = duck_[i];
            out[i] = static_cast<float>(0.85 * drums_[i] + d * (0.9 * bass_[i] + pad_[i]) + 0.8 * arp_[i] +
                                        lead_[i] + 0.3 * leadEcho[i] + 0.55 * wet[i] + fx_[i]);
        }
        Biquad hp = Biquad::highpass(32);
        // Captured by reference so that the filter's memory carries from the first pass into the
        // second.
        circular(out, [&](double x) { return hp(x); });
        // Works on one sample at a time without memory, so it rounds off peaks without disturbing
        // the seam.
        for (float& v : out) v = static_cast<float>(std::tanh(1.1 * v));
        masterMusic(out, -14.0);
        return out;
    }

    // Held by reference, so the Song must outlive the Renderer; the pieces below use
    // function-local statics.
    const Song& song_;
    Rng rng_;
    double step_ = 0;
    int bars_ = 0;
    size_t length_ = 0;
    Buffer drums_, bass_, pad_, arp_, lead_, fx_, duck_;
};

Buffer menuMusic() {
    // The four flags in each section are bass, pad, arp and lead, in that order. Sixteen bars at
    // 0.15 s a step last 38.4 s, and the final riser swells into the loop's own start.
    static const Song song{100,
                           45,
                           kMinor,
                           Groove::HalfTime,
                           BassLine::Pulse,
                           LeadTone::Soft,
                           1001,
                           {{4, {0, 5, 2, 6}, 1, false, true, true, false, 4, false},
                            {8, {0, 5, 2, 6}, 2, true, true, true, true, 4, false},
                            {4, {5, 6, 0, 0}, 2, true, true, true, true, 2, true}}};
    return Renderer(song).render();
}

Buffer race1() {
    // 24 bars at 128 BPM, exactly 45 s.
    static const Song song{128,
                           40,
                           kMinor,
                           Groove::FourOnFloor,
                           BassLine::Eighths,
                           LeadTone::Saw,
                           2002,
                           {{4, {0, 5, 2, 6}, 1, true, false, true, false, 0, false},
                            {8, {0, 5, 2, 6}, 2, true, true, true, true, 0, false},
                            {8, {5, 6, 0, 0}, 2, true, true, false, true, 3, false},
                            {4, {0, 5, 2, 6}, 1, false, true, true, false, 0, true}}};
    return Renderer(song).render();
}

Buffer race2() {
    // The riser closes the fourth section, so it builds into the full last one and not into the
    // seam.
    static const Song song{140,
                           38,
                           kMinor,
                           Groove::Breakbeat,
                           BassLine::Syncopated,
                           LeadTone::Square,
                           3003,
                           {{4, {0, 5, 6, 4}, 1, true, false, false, false, 1, false},
                            {12, {0, 5, 6, 4}, 2, true, true, false, true, 1, false},
                            {8, {5, 6, 0, 0}, 2, true, true, true, true, 5, false},
                            {4, {0, 5, 6, 4}, 1, false, true, true, false, 1, true},
                            {4, {0, 5, 6, 4}, 2, true, true, true, true, 1, false}}};
    return Renderer(song).render();
}

Buffer race3() {
    static const Song song{132,
                           43,
                           kMajor,
                           Groove::FourOnFloor,
                           BassLine::Offbeat,
                           LeadTone::Saw,
                           4004,
                           {{4, {0, 4, 5, 3}, 1, true, true, false, false, 2, false},
                            {8, {0, 4, 5, 3}, 2, true, true, true, true, 2, false},
                            {8, {3, 4, 0, 5}, 2, true, true, true, true, 0, false},
                            {4, {0, 4, 5, 3}, 2, true, true, true, true, 2, true}}};
    return Renderer(song).render();
}

// The soundtrack of the desktop's rewarded video (an advert for another game): 160 BPM, C major, four
// bars, exactly 6 s, fading out over its last half second, peaking at -1 dBFS. Made as a loop like the
// others, then faded, so the tails that ring round into its start are heard under its first notes only
// faintly.
Buffer advertJingle() {
    static const Song song{160,
                           48,
                           kMajor,
                           Groove::FourOnFloor,
                           BassLine::Offbeat,
                           LeadTone::Square,
                           5005,
                           {{4, {0, 4, 5, 3}, 2, true, true, true, true, 2, false}}};
    Buffer out = Renderer(song).render();
    // Fading may lower the loudest peak, so the level is set after both fades.
    fadeIn(out, 0.01);
    fadeOut(out, 0.5);
    normalizePeak(out, -1.0);  // adverts play a little louder than the game's music
    return out;
}

}  // namespace

// Holds the generators as functions, so building the list renders nothing. The flag is true for
// the looping pieces and false for the faded jingle.
std::vector<ClipDef> musicClips() {
    return {
        {"music/menu1", true, menuMusic}, {"ads/harbour_run", false, advertJingle},
        {"music/1", true, race1},         {"music/2", true, race2},
        {"music/3", true, race3},
    };
}

}  // namespace soundgen
