// When the status icon beats, against fakes of the clock, the status item and the log.

#include "app/tray/Pulse.h"

#include "core/icon/BackupPulse.h"

#include <QtTest>
#include <map>

using namespace quellin;

namespace {

// Time that moves only when told, running every task that comes due on the way.
class ManualClock : public Clock {
  public:
    Time now() const override { return timeFromUnixSeconds(1'800'000'000 + m_seconds); }
    double monotonicSeconds() const override { return m_seconds; }
    void after(double seconds, std::function<void()> task) override {
        m_tasks.emplace(Key{m_seconds + seconds, m_next++}, Task{std::move(task), 0, 0});
    }
    std::unique_ptr<RepeatingTimer> every(double seconds, std::function<void()> task) override {
        const int id = m_next++;
        m_tasks.emplace(Key{m_seconds + seconds, id}, Task{std::move(task), seconds, id});
        return std::make_unique<Handle>(*this, id);
    }

    /// Moves time on by `seconds`, running due tasks in order at their own times.
    void advance(double seconds) {
        const double end = m_seconds + seconds;
        while (!m_tasks.empty() && m_tasks.begin()->first.due <= end) {
            auto entry = m_tasks.extract(m_tasks.begin());
            m_seconds = entry.key().due;
            Task task = std::move(entry.mapped());
            if (task.period > 0) {
                m_tasks.emplace(Key{m_seconds + task.period, m_next++}, task);
            }
            task.run();
        }
        m_seconds = end;
    }
    int repeating() const {
        return static_cast<int>(
            std::count_if(m_tasks.begin(), m_tasks.end(),
                          [](const auto& entry) { return entry.second.period > 0; }));
    }

  private:
    struct Key {
        double due;
        int order;
        bool operator<(const Key& other) const {
            return due != other.due ? due < other.due : order < other.order;
        }
    };
    struct Task {
        std::function<void()> run;
        double period;
        int timer;
    };
    class Handle : public RepeatingTimer {
      public:
        Handle(ManualClock& clock, int timer) : m_clock(clock), m_timer(timer) {}
        ~Handle() override {
            std::erase_if(m_clock.m_tasks, [this](const auto& entry) {
                return entry.second.period > 0 && entry.second.timer == m_timer;
            });
        }

      private:
        ManualClock& m_clock;
        int m_timer;
    };

    double m_seconds = 1000.3;
    int m_next = 1;
    std::map<Key, Task> m_tasks;
};

// A status item whose icon beats on the clock's grid, as the real one does.
class BeatingItem : public StatusItem {
  public:
    explicit BeatingItem(const ManualClock& clock) : m_clock(clock) {}
    void setHandlers(Handlers) override {}
    bool isAvailable() const override { return true; }
    void setIcon(const IconLook&, const std::string&) override {}
    void setMenu(const std::vector<MenuItem>&) override {}
    void setBeating(bool beating) override {
        calls.push_back(beating);
        this->beating = beating;
    }
    double beatScale() const override {
        return beating ? BackupPulse::scaleAtPhase(m_clock.monotonicSeconds() / BackupPulse::period)
                       : 1.0;
    }
    Diagnostics diagnostics() const override { return {}; }

    bool beating = false;
    std::vector<bool> calls;

  private:
    const ManualClock& m_clock;
};

struct Line {
    std::string category;
    std::string text;
    double at;
};

class RecordingLog : public Log {
  public:
    explicit RecordingLog(const ManualClock& clock) : m_clock(clock) {}
    void write(std::string_view category, Severity, const std::string& line) override {
        lines.push_back({std::string(category), line, m_clock.monotonicSeconds()});
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const auto& line : lines) {
            result.push_back(line.text);
        }
        return result;
    }
    std::vector<Line> lines;

  private:
    const ManualClock& m_clock;
};

const std::string beatingLine =
    "pulse: beating, scale now 0.62, copies on other displays 0, of which beating 0";

CheckResult backupRunning() {
    CheckResult result;
    result.id = CheckID::backupRunning;
    result.group = groupOf(result.id);
    result.level = Level::info;
    return result;
}

struct Rig {
    ManualClock clock;
    BeatingItem item{clock};
    RecordingLog log{clock};
    Pulse pulse{clock, item, log};
};

} // namespace

class PulseTest : public QObject {
    Q_OBJECT

  private slots:
    void beatsWhileABackupRunsUnlessMotionIsReduced_data() {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("beating");
        QTest::newRow("backup") << true << false << true;
        QTest::newRow("backup, less motion") << true << true << false;
        QTest::newRow("no backup") << false << false << false;
        QTest::newRow("no backup, less motion") << false << true << false;
    }
    void beatsWhileABackupRunsUnlessMotionIsReduced() {
        QFETCH(bool, backup);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, beating);
        Rig rig;
        std::vector<CheckResult> results;
        if (backup) {
            results.push_back(backupRunning());
        }
        rig.pulse.setBeat(BackupPulse::isOn(results, reduceMotion));
        QCOMPARE(rig.item.beating, beating);
        QCOMPARE(rig.clock.repeating(), beating ? 1 : 0);
        rig.clock.advance(1);
        const std::vector<std::string> expected =
            beating ? std::vector<std::string>{"pulse: on", beatingLine}
                    : std::vector<std::string>{};
        QCOMPARE(rig.log.texts(), expected);
        for (const auto& line : rig.log.lines) {
            QCOMPARE(line.category, std::string("updates"));
        }
    }

    void logsOnlyChanges() {
        Rig rig;
        rig.pulse.setBeat(false);
        rig.pulse.setBeat(true);
        rig.pulse.setBeat(true);
        rig.clock.advance(1);
        rig.pulse.setBeat(true);
        rig.pulse.setBeat(false);
        rig.pulse.setBeat(false);
        QCOMPARE(rig.log.texts(),
                 (std::vector<std::string>{"pulse: on", beatingLine, "pulse: off"}));
        QVERIFY(!rig.item.beating);
        QCOMPARE(rig.clock.repeating(), 0);
    }

    void logsTheScaleAtTheSmallestMoment() {
        Rig rig;
        rig.pulse.setBeat(true);
        const double started = rig.clock.monotonicSeconds();
        rig.clock.advance(BackupPulse::period);
        QCOMPARE(rig.log.lines.size(), std::size_t(2));
        const Line& line = rig.log.lines[1];
        QCOMPARE(line.text, beatingLine);
        QVERIFY(line.at > started && line.at < started + BackupPulse::period);
        const double intoBeat = line.at - BackupPulse::startOfBeatAt(line.at);
        QVERIFY2(std::abs(intoBeat - BackupPulse::momentOfSmallest) < 1e-6,
                 qPrintable(QString::number(intoBeat)));
    }

    void repeatedSyncsNeitherRestartNorRelog() {
        Rig rig;
        rig.pulse.setBeat(true);
        // The keeper looks again every 3 seconds; updates and the menu add their own.
        for (int minute = 0; minute < 3; ++minute) {
            rig.clock.advance(20);
            rig.pulse.setBeat(true);
            rig.pulse.setMenuOpen(false);
        }
        QCOMPARE(rig.log.texts(), (std::vector<std::string>{"pulse: on", beatingLine}));
        QVERIFY(rig.item.calls.size() > 20);
        QVERIFY(std::all_of(rig.item.calls.begin(), rig.item.calls.end(),
                            [](bool beating) { return beating; }));
        QCOMPARE(rig.clock.repeating(), 1);
    }

    void pausesWhileTheMenuIsOpen() {
        Rig rig;
        rig.pulse.setBeat(true);
        rig.clock.advance(2);
        rig.pulse.setMenuOpen(true);
        QVERIFY(!rig.item.beating);
        QCOMPARE(rig.clock.repeating(), 0);
        rig.clock.advance(10);
        QVERIFY(!rig.item.beating);

        // Closed again, it beats on and tells once more, at a smallest moment of the grid.
        rig.pulse.setMenuOpen(false);
        QVERIFY(rig.item.beating);
        QCOMPARE(rig.clock.repeating(), 1);
        rig.clock.advance(1);
        QCOMPARE(rig.log.texts(),
                 (std::vector<std::string>{"pulse: on", beatingLine, beatingLine}));
        const double at = rig.log.lines.back().at;
        QVERIFY(std::abs(at - BackupPulse::startOfBeatAt(at) - BackupPulse::momentOfSmallest) <
                1e-6);
    }

    void noLineForABeatPausedBeforeItsMoment() {
        Rig rig;
        rig.pulse.setBeat(true);
        rig.clock.advance(0.05);
        rig.pulse.setMenuOpen(true);
        rig.clock.advance(1);
        QCOMPARE(rig.log.texts(), (std::vector<std::string>{"pulse: on"}));

        // Paused and resumed within one beat: one line, not two.
        rig.pulse.setMenuOpen(false);
        rig.clock.advance(0.05);
        rig.pulse.setMenuOpen(true);
        rig.pulse.setMenuOpen(false);
        rig.clock.advance(1);
        QCOMPARE(rig.log.texts(), (std::vector<std::string>{"pulse: on", beatingLine}));

        // Switched off before the moment: no line.
        rig.pulse.setBeat(false);
        rig.pulse.setBeat(true);
        rig.clock.advance(0.01);
        rig.pulse.setBeat(false);
        rig.clock.advance(1);
        QCOMPARE(rig.log.texts(), (std::vector<std::string>{"pulse: on", beatingLine, "pulse: off",
                                                            "pulse: on", "pulse: off"}));
    }

    void tasksOutliveAPulseHarmlessly() {
        ManualClock clock;
        BeatingItem item{clock};
        RecordingLog log{clock};
        auto pulse = std::make_unique<Pulse>(clock, item, log);
        pulse->setBeat(true);
        pulse.reset();
        QCOMPARE(clock.repeating(), 0);
        clock.advance(5);
        QCOMPARE(log.texts(), (std::vector<std::string>{"pulse: on"}));
    }
};

QTEST_MAIN(PulseTest)
#include "PulseTest.moc"
