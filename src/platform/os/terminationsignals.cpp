/*
 * Keeps SIGTERM, SIGINT and SIGHUP away from asynchronous handlers: blockInProcess() holds them
 * back in the calling thread and the threads it starts later, so they stay pending until read. An
 * object reads them from a signalfd watched by a QSocketNotifier, so readPending runs in the event
 * loop and emits requested. exitOnRequest instead parks a detached thread in sigwait.
 * startDetached and unblockInChild remove the same three signals from the mask a child inherits.
 */
#include "terminationsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include <pthread.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace os {

namespace {

// The one set that every function here blocks, waits for or lets through.
sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void TerminationSignals::blockInProcess()
{
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void TerminationSignals::exitOnRequest(const QByteArray &message)
{
    std::thread([message] {
        const sigset_t set = terminationSet();
        int signalNumber = 0;
        // sigwait returns nonzero only on error, and the loop retries until a signal of the set is
        // taken.
        while (sigwait(&set, &signalNumber) != 0) {
        }
        const QByteArray line = message + '\n';
        // write and _exit skip stdio and exit, so no atexit handlers or static destructors run.
        // SIGTERM (15) ends the process with status 143.
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
        ::_exit(128 + signalNumber);
    }).detach();
}

void TerminationSignals::unblockInChild()
{
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool TerminationSignals::startDetached(const QString &program, const QStringList &arguments,
                                       const QString &workingDirectory)
{
    const QByteArray path = program.toLocal8Bit();
    std::vector<QByteArray> texts{path};
    for (const QString &argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    sigset_t mask;
    // Starts from the caller's current mask, so other signals it holds back stay held in the
    // program and only the termination set is removed.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    const sigset_t termination = terminationSet();
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (sigismember(&termination, signalNumber) == 1)
            sigdelset(&mask, signalNumber);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &mask);
    // A session of its own means a hangup of this terminal does not reach the program.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray folder = workingDirectory.toLocal8Bit();
    // An empty folder leaves the program in the caller's working directory.
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    pid_t pid = 0;
    const int status = posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return status == 0;
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    const sigset_t set = terminationSet();
    // The signals must already be blocked, or they are handled before they reach the descriptor.
    // Non-blocking lets readPending drain all pending signals and stop when read fails.
    m_descriptor = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    // On failure the object stays inert: there is no notifier and requested is never emitted.
    if (m_descriptor < 0) {
        std::perror("signalfd");
        return;
    }
    m_notifier = new QSocketNotifier(qintptr(m_descriptor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
}

TerminationSignals::~TerminationSignals()
{
    // The notifier goes before the descriptor, so it never watches a closed descriptor.
    delete m_notifier;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void TerminationSignals::readPending()
{
    signalfd_siginfo info;
    // Each read yields one signal. Several pending signals give several emissions, and m_received
    // keeps the last.
    while (::read(m_descriptor, &info, sizeof info) == ssize_t(sizeof info)) {
        m_received = int(info.ssi_signo);
        emit requested(m_received);
    }
}

} // namespace os
