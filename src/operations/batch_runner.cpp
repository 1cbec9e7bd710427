#include "operations/batch_runner.h"

#include <QThread>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/unhandled_exception.h"

namespace {

// The reports of every worker, handed to the calling thread in arrival order.
class TReportQueue {
  public:
    void Post(TBatchReport report) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            reports_.push_back(std::move(report));
        }
        arrived_.notify_one();
    }
    // Blocks until at least one report came (no time-out: every worker ends with a report).
    std::deque<TBatchReport> TakeAll() {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait(lock, [this] { return !reports_.empty(); });
        std::deque<TBatchReport> taken;
        taken.swap(reports_);
        return taken;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<TBatchReport> reports_;
};

// An exception that left a job, for the ".err" file, which the calling thread writes.
struct TEscapedException {
    std::string ClassName;
    std::string Message;
};

// One cable's worker: everything it touches is its own, except the queue.
class TWorker {
  public:
    TWorker(size_t index, const TBatchCable& cable, const TSessionSetup& setup,
            const TBatchJob& job, TReportQueue& queue)
        : cable_(cable),
          setup_(setup),
          job_(job),
          queue_(queue),
          clock_(Clock().ForWorkerThread()) {
        report_.Cable = index;
    }

    void Run() {
        const ScopedThreadClock clock(clock_.get());
        SetThreadLogPrefix(cable_.Name + "| ");
        try {
            RunSession();
        } catch (const std::exception& e) {
            escaped_ = {ExceptionClassName(e), e.what()};
            End({TSessionEnd::Failed, e.what()}, "");
        }
        SetThreadLogPrefix("");
    }

    const TEscapedException& Escaped() const { return escaped_; }
    // Null when the process clock served the worker.
    IClock* OwnClock() const { return clock_.get(); }

  private:
    void RunSession() {
        TCableSession session(*cable_.Driver, setup_);
        session.SetObserver(Observer(session));
        Step("Searching");
        const TSessionResult found = session.Open();
        if (!found.Ok()) {
            End(found, "");
            return;
        }
        std::string output;
        const TSessionResult result = job_(session, output);
        report_.SerialNumber = session.Facts().SerialNumber;
        End(result, std::move(output));
    }

    TOperationObserver Observer(TCableSession& session) {
        TOperationObserver observer;
        observer.Status = [this, &session](const std::string& text) {
            // A Retrieve has read the sensor before anything else starts.
            report_.SerialNumber = session.Facts().SerialNumber;
            report_.StepsDone = 0;
            report_.StepsTotal = 0;
            Step(text);
        };
        observer.ShowProgress = [this](int steps) {
            report_.StepsTotal = steps;
            report_.StepsDone = 1;
            queue_.Post(report_);
        };
        observer.StepProgress = [this] {
            if (report_.StepsDone < report_.StepsTotal) {
                ++report_.StepsDone;
                queue_.Post(report_);
            }
        };
        return observer;
    }

    void Step(const std::string& text) {
        report_.Step = text;
        queue_.Post(report_);
    }

    void End(const TSessionResult& result, std::string output) {
        // A failure keeps the step it failed in; a setup the sensor's values refuse was read
        // whole and stopped at the checks, before anything was written.
        if (result.Ok()) {
            report_.Step = "Done";
        } else if (result.End == TSessionEnd::Refused) {
            report_.Step = "Checking";
        }
        report_.Ended = true;
        report_.Result = result;
        report_.Output = std::move(output);
        queue_.Post(report_);
    }

    const TBatchCable& cable_;
    const TSessionSetup& setup_;
    const TBatchJob& job_;
    TReportQueue& queue_;
    // Null: the process clock serves this thread too.
    std::unique_ptr<IClock> clock_;
    TBatchReport report_;
    TEscapedException escaped_;
};

}  // namespace

std::vector<TBatchReport> RunBatch(const std::vector<TBatchCable>& cables,
                                   const TSessionSetup& setup, const TBatchJob& job,
                                   const TBatchListener& listener) {
    TReportQueue queue;
    std::vector<std::unique_ptr<TWorker>> workers;
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < cables.size(); ++i) {
        workers.push_back(std::make_unique<TWorker>(i, cables[i], setup, job, queue));
        TWorker* worker = workers.back().get();
        // A QThread, not a bare thread: Qt SerialPort needs the thread's event dispatcher.
        threads.emplace_back(QThread::create([worker] { worker->Run(); }));
        threads.back()->start();
    }
    std::vector<TBatchReport> ends(cables.size());
    size_t ended = 0;
    while (ended < cables.size()) {
        for (const TBatchReport& report : queue.TakeAll()) {
            if (report.Ended) {
                ends[report.Cable] = report;
                ++ended;
            }
            if (listener) {
                listener(report);
            }
        }
    }
    for (size_t i = 0; i < threads.size(); ++i) {
        threads[i]->wait();
        if (IClock* clock = workers[i]->OwnClock()) {
            Clock().WorkerEnded(*clock);
        }
        const TEscapedException& escaped = workers[i]->Escaped();
        if (!escaped.ClassName.empty()) {
            ReportUnhandledException(escaped.ClassName, escaped.Message);
        }
    }
    return ends;
}
