// The main window's walk of snmpd's whole tree (SNMPv2c, GetBulk with
// max-repetitions 10) into its results pane, against net-snmp's
// snmpbulkwalk -Cr10 of the same tree, the two taking turns in the same run.
//
// The window is shown, with a new user's preferences (names and values
// resolved, bindings numbered, walk times logged), the modules that
// scripts/install-modules registers (run on the benchmark's own shared
// folder) all loaded, as the MIB page's Load All loads them, and the lookup
// prompt answered "Yes to All". snmpbulkwalk
// runs as a new user runs it; its process start-up is left out (see
// NetSnmpBulkWalk), and the window's walk starts in a running program, so
// neither side pays for starting. Reported: the median over the pairs of the
// window's time per binding divided by snmpbulkwalk's, with its quartiles
// and range (aim: 1.0 or less), the same for CPU time per binding (aim: 2.0
// or less), the modules registered and loaded, and the
// longest stall of the event loop
// during the window's walks (the time a 10 ms timer waited beyond its
// interval; aim: at most 50 ms).
//
//   bench_main_window_walk [benchmark flags]   (30 pairs; KX_BENCH_PAIRS=n sets another number)
//
// Notes from a run on the shared 8-core machine at a load average of 14 to
// 18, release build, 9 pairs a run: the window took 2.0 to 2.7 times
// snmpbulkwalk's time per binding (quartiles as wide as 1.9 to 5.4 under
// that load), 72 to 95 us of CPU per binding against 10 to 14 us, longest
// stall 36 to 127 ms (the load's scheduling delays included). Where the
// window's thread spends its time during the walks (perf, DWARF call
// graphs, inclusive): handling the answers 51 %, of it writing the
// bindings 39 % (the pane's insertion 31 %: reading the batch's RTF into
// the document 26 %, QTextCursor::insertText alone 17 %; rendering the
// values and resolving the names 7 %) and sending the next request 11 %;
// painting 17 % (the pane's lines shaped by harfbuzz 7 %, its scroll bar
// 4 %, the group box around it 3 %). Holding one batch across a GetBulk
// walk's answers (streamed every 40 ms instead of answer by answer) did
// not measurably lower the CPU per binding: the cost is per line and per
// run of text in the document, not per answer. By this profile, a pane
// that cost nothing would still leave the window near 1.6 times the peer's
// time.
//
// Since the writer hands the pane text runs in their formats (no RTF built
// and read back) and the walk's status panels are painted every 50 ms
// instead of every tenth request: alternating runs of the previous and the
// new window, 5 pairs each, load average 11 to 14 with other builds running:
// CPU per binding 75, 95, 87 and 111 us before against 66, 62, 66 and 76 us
// after (peer 8 to 16 us); time per binding 1.7 to 3.3 times the peer's
// before and 1.8 to 3.4 times after (the wall-clock ratio is dominated by
// the load's noise: quartiles up to 5 and more); longest stall 16 to
// 112 ms both ways. Where the window's thread spends its walk now (perf,
// DWARF call graphs, share of the window's walk loop): the pane's
// insertion 43 %, of it QTextCursor::insertText 25 % (the document's
// fragment and block maps, the growth of its text buffer and the page
// faults of that growth), answers decoded and values rendered 12 %, the
// next request 14 %, painting 23 %. The document's own cost per line (6 to
// 7 format runs and a block) stays near 10 us on this machine: reaching
// the peer's pace needs a pane that holds its lines outside a
// QTextDocument and lays out only the visible ones.
//
// Since the pane keeps its lines in a line model and draws only the lines
// it shows (no text document): one run of 7 pairs at a load average of 9,
// release build: CPU per binding 39 us against the peer's 5.2 (median ratio
// 6.5, quartiles 6.0 to 8.2), time per binding 71 us against 22 (median
// ratio 2.57, quartiles 2.44 to 3.40), longest stall 15 ms. Where the
// window's thread spends its walk now (perf, DWARF call graphs, share of
// the window's walk loop): the pane's appends 12 %, values rendered and
// names resolved 13 %, painting 27 % (the pane's own lines 8 %, scroll
// bars and the style's controls most of the rest), sending the next
// request 18 %, the monitor's hooks 17 %; the rest is decoding and the
// event loop. The wall time beyond the CPU is the wait for snmpd's answers.
//
// Since a line's text and runs are made room for once (ASCII pieces widened
// in place), the walk's log is flushed every 200 ms instead of every answer,
// the pane and the status panels are painted together at most every 100 ms
// with the request's status text made only for those paints, and hex dumps
// are made without snprintf: four alternated runs of the previous and the
// new window, 15 pairs each, release build, load average 5 to 6: CPU per
// binding 23.1, 37.2, 29.1 and 26.6 us before against 17.1, 23.8, 21.6 and
// 19.4 us after (median ratio to the peer 5.1 to 6.1 before, 3.9 to 4.9
// after); time per binding 1.64 to 1.95 times the peer's before and 1.45
// to 1.80 after; longest stall 8 to 21 ms before, 2 to 7 ms after. Where
// the window's thread spends its walk now (perf, DWARF call graphs): the
// pane's appends 16 %, most of it the page faults of the lines' new memory
// (the pane keeps up to 100,000 lines, the monitor every packet), values
// rendered and names resolved 17 % (the OID-to-node look-ups 5 %), sending
// the next request 15 % (the sendto call 10 %), painting 12 %, the
// monitor's hook 6 %, the event loop's poll 9 %. The rest of the gap to the
// peer is the hand-over of each answer from the engine's socket thread to
// the window's thread: two wake-ups a request against the peer's one.
//
// Since each answer goes to the walk's log after the next request went out
// (no longer before it), the pane's lines keep their memory through a clear
// (a vector with room kept, emptied lines lending their text and runs to new
// ones), OIDs under the last object with no node below it are named in two
// look-ups, and the benchmark's loop ends at the first event after the walk
// instead of polling every 5 ms: four alternated runs of the previous and
// the new benchmark, 7 pairs each, release build, load average 13 to 16 with
// other builds running: CPU per binding 32.2, 51.8, 44.0 and 30.0 us before
// against 43.4, 29.0, 33.5 and 29.9 us after (an earlier set at load 10 to
// 12: 30.7, 31.7 before, 26.6, 22.9 after; a last set at load 7 to 8:
// 35.8, 32.2, 32.6 before, 34.7, 31.8, 29.1 after); time per binding 2.3 to
// 4.3 times the peer's before and 2.6 to 2.9 after (at load 7 to 8: 1.74 to
// 2.06 before, 1.94 to 2.55 after), the load's noise larger than the change;
// longest stall 8 to 94 ms before, 5 to 38 ms after. A
// scheduler trace of a walk (sched_switch, sched_wakeup and the socket
// calls) shows why the wall time follows the CPU time so closely at this
// load: the window's thread, the engine's socket thread and snmpd mostly
// share one processor, each waking the next, so that the window's rendering
// of an answer does not overlap snmpd's work on the next request even though
// that request goes out first; a request's round is then the sum of the
// three threads' work, not the largest of them. When the answer finds the
// window's thread idle, it takes 20 to 25 us from its wake-up to the next
// sendto. Where the window's thread spends its walk now (perf, DWARF call
// graphs): painting 12 %, sendto 10 %, poll 8 %, page faults 8 % (most of
// them the monitor's copy of every packet, which the monitor keeps), malloc
// 8 %, the message pump 6 %, values rendered 6 %, names 3.5 %, the log 4 %,
// the pane's appends 3 %. The monitor's hooks (a message to the window's
// thread per packet) and the engine's hand-over remain the largest parts
// outside the window's own code.
//
// On a quiet machine (load average below 1, release build, 15 pairs a run):
// time per binding 1.49 times snmpbulkwalk's (quartiles 1.27 to 1.60; 29.0
// us against 21.6), CPU per binding 16.2 us against 4.8, longest stall 2 ms.
// A trace of both walks' send calls (perf, system call tracepoints) splits
// a GetBulk round: snmpd takes 98 us to answer the window's request and 87
// us for snmpbulkwalk's; from snmpd's answer to the next request the window
// takes 92 us, snmpbulkwalk 45 us. In the window's 92 us: the engine's I/O
// thread woken and reading the datagram, then the window's thread woken
// through its message queue; and the traffic monitor handed the answer's
// entry to the window's thread ahead of the answer itself, and posted the
// request's entry (two queue wake-ups) before the request left. On this
// virtual machine a thread's wake-up is dear: the scheduler's switches are
// about a fifth of the window process's samples. The monitor now appends
// an entry where its message happens and tells its owner once the message's
// own work is done (the datagram sent; the answer queued and its session's
// owner told), so the window's thread takes the answer and sends the next
// request before it takes the monitor's entry. Three alternated runs of
// the previous and the new engine library, same binary, quiet machine:
// median ratio 1.57, 1.44 and 1.27 before against 1.37, 1.30 and 1.30
// after. What is left is the second hand-over per answer (the engine reads
// its sockets on its I/O thread and wakes the window's thread from there),
// which snmpbulkwalk, one thread reading its own socket, does not pay.
//
// Since the walk's query walks ahead (the engine's I/O thread takes each
// answer in the query's callback and sends the next request at once; the
// window's thread handles the answers behind it, at most 32 waiting): quiet
// machine, 5 to 7 pairs a run, median ratio 1.56 before against 1.23, 1.17,
// 1.10, 1.25, 1.26 and 1.10 after (CPU per binding 14 to 16 us, longest
// stall 2 to 9 ms). Timed inside the callback over a walk: from the
// request's send to its answer in the callback, median 72 to 97 us, mean
// 134 to 168 us (a long tail: the 95th percentile near 500 us, snmpd's
// slower subtrees); from the callback's start to the next request sent,
// median 25 us, mean 28 to 36 us, of which the engine's send (the datagram
// through loopback, which wakes snmpd) 21 to 23 us. The window's thread is
// no longer on the way: with only every other answer written into the pane
// the time per answer did not change, and the answers waiting when one
// arrives are 0 for nine in ten. What remains is the I/O thread's own
// wake-up and the engine's receive and send work beside snmpbulkwalk's
// single thread.
//
// A trace of both walks' socket calls (perf, system call tracepoints, four
// pairs) splits a round into snmpd's wake-up, snmpd's work, the walker's
// wake-up and its work up to the next request: medians 15-22, 45-80, 17-27
// and 20-25 us for the window, 14-22, 44-71, 16-26 and 16-27 us for
// snmpbulkwalk (which prints an answer after its next request went out, as
// the window now does). The means differ most in snmpd's work (163 against
// 109 us in one pair): the first walk after a pause pays for the tables
// snmpd refreshes. The window always went first in its pair; with the peer
// first instead, two runs of 6 pairs gave 0.93 and 1.05 against 1.16 and
// 1.13 with the window first. The pairs now take turns at going first:
// three runs of 8 pairs, quiet machine: 1.06, 1.21 and 1.16 (means 25.3
// against 23.7, 24.0 against 23.3, 26.4 against 22.8 us per binding).
// Walks that wrote nothing into the pane (the window's own work per answer
// skipped) took 16 to 24 us per binding against 17 to 32 with the pane, in
// alternated runs: the rest is the round itself. With the query results'
// trace in the packet monitor switched off the time did not change (CPU
// per binding 12 against 14 to 17 us). Timed inside the engine over a walk
// (medians): from recvmmsg to the session's receive 0.4 us, the carrier's
// objects 1 to 3.5 us, decoding the answer 4.4 to 7.3 us, matching it to
// its request 0.7 to 1.2 us, the monitor's entry 1.4 to 2.4 us, queueing
// 0.2 us; in the callback, taking it and checking it 3 to 4 us; in the
// send, encoding 0.5 to 0.8 us, the monitor's entry 0.9 to 1.3 us, the
// request kept and its timer set 0.3 to 0.6 us, the endpoint's send 10.5
// to 14.4 us (the sendto call itself 10 us, as snmpbulkwalk's sendmsg).
//
// System calls of one walk (strace -f, 851 requests): the engine's I/O
// thread made poll, recvmmsg and sendto once a round and then six eventfd
// writes, two for each of the three messages the answer and the sent request
// post (the walk's notice to the window and the packet monitor's two): one
// to the window thread's queue, which a thread pumped by Qt never reads, and
// one to the pump. A wake-up already readable is no longer written again:
// 4,236 writes before, 899 after (one a round), 9 system calls a round
// before, 4 after; the window thread's poll and read calls halved too (1,995
// and 1,825 before, 1,204 and 975 after). snmpbulkwalk makes 3 a round
// (pselect6, recvmsg, sendmsg). Time per binding after, three runs of 8
// pairs: 1.10, 1.17 and 1.28; one of 5 pairs 0.99. The spread within a run
// (ours 0.17 to 0.28 s a walk for 8,521 bindings, snmpbulkwalk's 0.20 to
// 0.22 s) is as wide as the gap. The walk's start costs the window 4 to 12
// ms before its first request (the pane's 8,521 old lines recycled 0.5 to
// 4.8 ms, the status bar's repaint 1.7 ms, the window's state 1 ms, the
// query made 1.3 ms); the answers the engine held for the window never
// reached the bound of 32 (at most 5 to 16).
//
// Where the rest of the gap lay (perf, system call tracepoints, both walks
// of ten pairs split round by round, totals per walk): the network part of
// a walk (first request to last answer) was even with snmpbulkwalk's in
// most pairs, ours faster in five pairs of eight; the window's walk took 4 ms
// more than its network part, snmpbulkwalk's none (its start and end are
// charged to its start-up). Of those 4 ms: the status bar's repaint() at the
// walk's start painted the whole window at once (the cleared pane with it),
// 1.5 to 4 ms, and recycling the pane's old lines took 0.2 to 2 ms. The
// start's panels are now painted at the next pass of the event loop (the
// answers wait for the window meanwhile, the engine walking on), and a
// cleared pane retires its lines whole, emptying one each time a new line
// opens: the start went from 4 to 10 ms to 1.2 to 1.9 ms (making the query
// 0.4 to 1.3, the walk's log 0.5, the window's state 0.2 to 0.4). The end,
// from the last answer to the finished state, takes 1.6 to 2.5 ms: the
// finished state's repaint of the window 0.7 to 0.8 ms and the commands'
// update 0.4 ms, work the user sees and left in. A monitor entry now goes
// to its last hook without a copy. Three runs of 30 pairs after: 1.064,
// 1.058 and 1.075 (quartiles 1.007-1.122, 1.033-1.079, 0.989-1.124; CPU per
// binding 11 to 12 us against 3.7 to 3.8). Per round, what remains is
// snmpd's own work for the window's requests (4 to 15 ms more a walk than
// for snmpbulkwalk's, with snmpd never sharing a processor with the window's
// threads) and the I/O thread's wake-up (0 to 6 ms a walk): the window's
// threads use three times the peer's CPU beside snmpd on this virtual
// machine. Tried and not kept: reading only an answer's last binding on the
// engine's thread (2 us less a round, but an agent that puts the end of the
// view inside an answer would then have requests sent ahead that the
// window does not want; a test holds that none are).
//
// Where the window's walk still lost time, per walk (snmpd's own CPU time,
// read from its scheduler statistics around each walk, taken off each
// walk's wall time, so that what is left is each walker's own part and the
// round trips; 30 pairs a run): snmpd spent the same on both walks (median
// 106 against 104 ms); the rest was 38 to 48 ms for the window against 31 to
// 37 for snmpbulkwalk, 7 to 9 ms more a walk. With the packet monitor's
// trace of query results switched off the window's rest was 3 to 7 ms
// shorter than snmpbulkwalk's; with the window's writing into the pane left
// out, 6 to 10 % of the time went. Neither is on the way of the next
// request: the window's thread and the engine's I/O thread waited on each
// other's locks. A trace of the futex calls (six walks) found 1,500 on the
// window's thread and 1,100 on the I/O threads, most of them the heap's
// arena lock: the window freed what the I/O thread had allocated (each
// answer's PDU, list, entities and context, each monitor entry), which
// glibc does under the arena's lock the I/O thread allocates under, with no
// spinning; then the walk-ahead lock, the engine's session table and the
// window table of the message queues. A scheduler trace showed the cost of
// each such wait on this virtual machine: a woken thread runs 10 to 50 us
// later, and about one I/O thread wake-up in eight landed on the processor
// where the window's thread was running and waited for it (51 us each, 5 ms
// a walk). Since: the answers the window has handled go back to the I/O
// thread, which frees them after its next follow-up; an owner's read monitor
// entries are kept (up to 64, none that held more than 8 KB) and the next
// entries built in them, their lists keeping their room; the engine's
// session table and the message queues' window table are looked up under a
// shared lock, and a pump finds no sent call waiting without the queue's
// lock; the walk's log is written in 64 KB pieces. The futex calls fell to
// 480 and 360 for six walks. Three runs of 30 pairs after: 0.999, 1.013 and
// 1.043 (quartiles 0.945-1.098, 0.974-1.042, 0.998-1.089; CPU per binding
// 10.7 to 11.6 us against 3.5 to 3.7; longest stall 3 to 7 ms). Tried and
// not kept: a short scheduler slice for the I/O thread (sched_setattr; its
// wake-ups waited as long: the wait is the wake-up's interrupt, not the
// scheduler's choice), and the window taking its answers on a 2 ms timer
// instead of a message per answer (12 to 17 ms a walk slower).
//
// What stays after those (a scheduler trace of four walks): the I/O thread's
// wake-up after snmpd's answer takes 25.8 us on average against
// snmpbulkwalk's 17.9 (medians 9 against 9): snmpd always wakes it on the
// processor it last ran on, and the window's thread, woken by the I/O
// thread's notice, runs on that same processor in four wake-ups of ten, so
// that in one round of twenty the answer found the window's thread there and
// waited for it (100 us each, about 5 ms a walk). Neither a short scheduler
// slice for the I/O thread nor the window yielding every three bindings
// (which doubled those meetings) helped. Also since: opening a session no
// longer asks the name service for the host's own address each time (kept a
// minute: with a DNS server behind the host name, every walk's start waited
// for it), the walk's log is started once its first request is out, and the
// monitor's spare entries and its clock take no lock that waits. Three
// alternated runs of the previous and the new build, 30 pairs each: 0.979,
// 1.072 and 1.056 before against 1.059, 1.057 and 1.015 after, the
// machine's noise larger than the change.
//
// Where a walk's time goes on the wire (a capture of both walks of two
// pairs on loopback, each round split into the agent's part, request to
// answer, and the walker's, answer to next request): the walkers' parts
// were even (52 and 65 ms a walk for the window, 55 and 67 for
// snmpbulkwalk); snmpd's parts were 224 and 231 ms for the window's walks
// against 147 and 122 for snmpbulkwalk's. Per subtree, snmpd's time goes
// to a few tables it builds from the system when their cache has expired
// (hrSWInstalledTable 37 to 69 ms a walk, the agent's module table 55 to
// 116, hrSWRunPerfTable 2 to 44, tcpConnTable 0 to 12), paid by whichever
// walk comes first after the expiry: that, not either walker, makes the
// spread of the pairs' ratios (0.7 to 1.7), so the median takes 30 pairs
// by default (quartiles about 0.15 wide: 9 pairs left it several percent
// from run to run). Read from snmpd's scheduler statistics around each
// walk, snmpd's median CPU time was higher on the window's walks than on
// snmpbulkwalk's in 13 runs of 18 (the pairs' differences -2 to 4 ms in
// the last six), which the window's three times larger CPU use beside
// snmpd on the same host may explain; neither a lower scheduling priority
// for the window's thread (nice 5) nor leaving the walk's log unwritten
// changed the ratio beyond the runs' noise; leaving the pane's writing out
// (a third of the window's CPU per binding) did: 0.963 to 0.985 against
// 1.003 to 1.069 in three alternated runs of 20 pairs, although that
// writing is never on the way of the next request. The host shares more
// than processors: snmpbulkwalk's walks alone, alternated 20 times with and
// without a process beside them that copies memory half of the time, made
// snmpd spend a median 110 against 103 ms of CPU a walk (192 against 183 ms
// wall): the window's CPU per binding, three times the peer's, is what is
// left to bring down. An answer's bindings, read out of its list three
// times by the window (the walk's end check, the log, the pane), are now
// read once while it is handled: three alternated runs of 20 pairs, CPU
// ratio 2.65 to 2.86 against 2.99 to 3.17 before, time ratio 0.980, 1.031
// and 1.022 against 1.017, 1.047 and 1.044. Three runs of 30 pairs of the
// final build later, with snmpd faster (the peer's 16.7 to 17.9 us a binding
// against 20 to 24 in the runs before): 1.086, 1.067 and 1.017 (CPU per
// binding 10.9 to 12.0 us against 3.7 to 3.9). The engine's
// I/O thread now builds a monitor entry's costly part (the message's bytes,
// addresses and context: 2.4 us a round, timed) after the next request has
// left: the entry's place in the queue is taken before, so the entries keep
// the messages' order. Three runs of 30 pairs after: 1.020, 1.057 and 1.019
// (quartiles 0.855-1.162, 0.987-1.154, 0.950-1.166; CPU per binding 13 to
// 16 us against 4.4 to 5.4; longest stall 4 to 8 ms).
//
// Whether the window's CPU is what is left, tried directly (alternated runs
// of one build with a switch in its environment, none of it kept): the
// window's thread spinning 60 us more for each answer (its CPU per binding
// up by half, CPU ratio 2.9 to 4.2) moved the time ratio by about 2 %
// (1.07 against 1.09 on average over three runs of 20 pairs each way); the
// walk's notice to the window posted for every eighth answer instead of
// each (CPU ratio 2.4 to 2.0 without the packet monitor's trace; with it,
// six runs each way: 1.01 to 1.24 against 1.00 to 1.09) and the
// packet monitor's trace of the walk left out (CPU ratio 2.8 to 2.4)
// moved it no more than the runs' noise. A capture of each of sixteen
// runs of 10 to 16 pairs, each round split as above: the walker's part of
// a round had a median of 26 to 42 us for the window against 34 to 51 us
// for snmpbulkwalk, the window's shorter in every run (its I/O thread sends
// the next request sooner than snmpbulkwalk does); snmpd's part was even in
// most runs and 15 to 19 % longer for the window's requests in four, the
// whole run through, which neither a 30 us spin of the I/O thread after
// its send (snmpd does not wait for that processor) nor snmpd and the
// walkers kept on separate processors (0.997, 1.029 and 0.982 in three
// runs of 16 pairs) took away. The window's start (its click to its first
// request, 0.7 to 2.1 ms) and end (the last answer to the finished state,
// 1.6 to 2.2 ms) are charged to it; snmpbulkwalk's are charged to its
// start-up. The unchanged build's runs of that day (22 runs of 10 to 30
// pairs): median ratio 0.90 to 1.14, 1.02 the middle run; of the 13 runs
// of 20 pairs or more, 0.97 to 1.14, 1.03 the middle run.
//
// On a 15-processor virtual machine (walks of 8,982 bindings, 0.30 to 0.47 s
// each side, the host's own load moving them by half from one run to the
// next; the kernel counted stolen time of a tenth of the busy time during
// a run), A/B experiments in one run of 160 pairs (the variant switched
// every two pairs, each paired with its own snmpbulkwalk walk; none kept
// unless said): the pane and the log left unwritten, 1.040 against 1.102;
// painting every second instead of every 100 ms, 1.026 against 1.102.
// Painting was the window's dear part, and most of it Qt's: its raster
// engine hands every blended fill of 96 rows or more (the pane's scroll bar
// and frame, the group box) to the global thread pool in pieces and waits
// for them; a 500-pixel Fusion scroll bar took 540 us and 1 ms of CPU a
// paint that way against 85 us painted on the GUI thread alone, and the
// window's thread spent 11 % of its samples waking pooled threads. The GUI
// thread now paints by itself (platform/qt SerialFills.cpp), kept: 1.000
// against 1.016 with the pool, painting's share of the window's thread
// down from 22-28 % to 11 %, no pooled thread left. With that, painting
// every 250 ms instead of 100: 0.961 against 0.977 (not kept: the pane's
// pace is what the user sees). The walk's notice to the window posted only
// after 16 answers or 10 ms (answers still held for it, the end and errors
// at once): 0.972 against 0.971, nothing. Runs of the kept build of that
// day: 160 pairs 0.997, 1.050 and 0.971; 120 pairs 0.960, 0.974, 0.998 and
// 0.946; 60 pairs 0.966 (the middle run 0.972; CPU per binding 19.6 to 23.5
// us against 9.2 to 10.7; longest stall 7 to 9 ms); the same day's runs of
// the build before: 1.106, 1.037, 0.988, 1.058 (30 pairs). A window painted
// with and without the pool gives the same pixels.
//
// What the rest is, by a replay of the walk's own requests against snmpd
// (each request sent as the answer before it arrives, 30 alternated runs a
// variant): the walk is fastest when the thread that sends a request then
// works for about 100 us before it waits for the answer (0.88 to 1.07 of a
// plain one-thread replay's time), and slowest when that work runs on a
// second thread woken after each answer, as the window's does beside the
// engine's I/O thread (0.99 to 1.15), also when the second thread is woken
// once for 8 or 32 answers. A processor of this machine that has slept
// longer than the hypervisor's polling window (200 us by default) wakes
// dearly; a thread that sends and then works sleeps less before its answer.
// The window's thread doing the walk's I/O itself (its event loop reading
// the session's socket, sending the next request, then writing the pane)
// would be that first kind; the engine reads every socket on its own
// thread, and changing that is not done here.
//
// Since the benchmark walks as a user's installation does (the modules of
// scripts/install-modules, 29 on this machine, all loaded as Load All loads
// them, the lookup prompt answered "Yes to All"): the benchmark before it
// loaded the corpus through the lists' own registered list, which the load
// emptied as it went, so that 14 of the 29 modules, loaded in the database,
// still showed as registered, and every OID no module names made the
// resolver search those 14 and try to load them again (the progress window
// painted, the MIB tree rebuilt); it answered the prompt "No to All", which
// hid that. The lists now load from a copy. Runs of 5 to 10 pairs, release
// build, load average 3 to 7 on the shared 15-core machine: the old
// benchmark 0.967 time and 2.09 CPU per binding (12.7 against 5.85 us); the
// new one before the changes below 0.983 and 2.22 (13.15 against 6.44 us),
// after them 0.963 and 2.08 (12.4 against 6.2 us; quartiles 1.98-2.58 at a
// load of 7) and, 15 pairs at a load of 3 to 6, 0.966 and 2.44 (13.0 against
// 5.4 us: the peer's own CPU per binding moves by a fifth from run to run,
// ours by a twentieth, so the CPU target of 2.0 is met in some runs and not
// in others). The changes: the bindings of one answer take the nodes the
// binding before looked up (its object, its syntax definition) without
// looking them up again (a tenth of the window's walk was value rendering,
// half of it the database's look-ups); and an OID that a whole search finds
// no registered module near is excluded, so that a first start that loads
// modules as the walk needs them (nothing loaded, "Yes to All": 8 searches
// a walk of the same vacmViewTreeFamily rows before, each with its
// progress window) went from 1.11 time and 3.21 CPU to 1.02 and 2.39. What
// remains of the CPU (perf, DWARF call graphs, the window's walk and the
// engine's I/O thread): the kernel's UDP send and receive and the two
// threads' sleeps and wake-ups about half, the walk's log 3 % (its bytes
// written), the packet monitor's copy of each packet 4 %, the pane's
// appends 5 %, painting 3.5 %.
//
// Where those OID look-ups went (a probe on the database's look-up): 127,000
// for two walks of 9,500 bindings, 7 a binding on most: snmpd's
// hrSWInstalledTable, hrSWRunTable and inetCidrRouteTable, which no
// installed module defines, are named from mib-2 (or ip), a node with other
// nodes below it, so every row was searched from its whole OID down to
// mib-2 (46 look-ups a row of inetCidrRouteTable). Since the bindings of
// one answer look up only the arcs past what they share with the OID
// searched before them (every longer prefix of that one named no node),
// the names of a node and of its syntax are read once for consecutive
// bindings of that node, a batch's pieces take the bindings' texts over
// instead of copying them, and the walk's log goes out in 64 KB writes (its
// stream had kept the C library's 4 KB buffer, which setvbuf without a
// buffer of the caller's leaves: 317 writes of 4 KB a walk before, 19 of
// 64 KB after): 54,800 look-ups for the same two walks. Twelve alternated
// runs of the previous and the new build, 15 pairs each, release build,
// pinned to two idle processors, load average 6 to 8: CPU per binding
// median ratio 1.89 to 2.30 before (median of the runs 2.13) against 1.72
// to 2.36 after (2.03); ours 9.5 to 12.8 us a binding before (mean 10.9)
// against 8.9 to 11.5 after (mean 10.2), the peer's 4.1 to 6.4 us, which
// moves the ratio more than the change does; time ratio 0.96 to 1.15
// before and 0.94 to 1.14 after (medians 1.00 and 1.01); longest stall 1
// to 8 ms both ways. Where our CPU goes now (perf, DWARF call graphs, both
// threads, the walks only): the engine's I/O thread a little more than
// half, two thirds of it in the kernel (its poll's sleeps and wake-ups 17 %
// of the whole, the sendto of each request 14 %, the eventfd write that
// wakes the window 2.5 %); the window's thread the rest: rendering the
// values and naming them 10 % (the database's OID look-ups 2.5 %, the
// syntax definitions' look-ups by name 1.2 %), its event loop's poll and
// dispatch 8 %, painting 6 % (the pane's own lines 3 %), the pane's
// appends 5 %, the packet monitor's entries 2 %, the walk's log 1.5 %.
// Tried and not kept: the walk's notice to the window held until 8 answers
// wait (an answer the engine's thread had not followed up still told at
// once): the window's thread still woke for nearly every round (3,658
// scheduler switches against 4,151 over two walks), the packet monitor's
// notice waking it instead, and its CPU did not change measurably (12.3
// against 12.2 us a binding, ten walks each, alternated in one run). The
// ratio of 2.0 is met by the median
// of these runs' pairs in about half of them; a steady margin takes fewer
// wake-ups per round (the window's thread and the engine's I/O thread each
// sleep and wake once a round, snmpbulkwalk's one thread once), which is
// the engine's and the monitor's way of telling the window, not the pane's.
//
// Since the engine's I/O thread can hold back the wake-ups of the threads
// its callbacks post to, and a walking-ahead query that has sent its next
// request holds them (the walk's notice and the packet monitor's entries
// posted after it in the same pass) until 16 answers wait or 20 ms have
// passed (the messages are still queued at once and in order; only the
// wake-up of the window's thread waits, and an answer not followed up, the
// walk's last or an error, wakes it at the end of the pass): the window's
// thread sleeps and wakes about once in 16 rounds instead of once a round
// (its voluntary context switches over a run of 10 pairs, start-up and
// snmpbulkwalk's turns included: 10,147 before, 2,746 after); its poll and
// sleep went from 15 % of its walk's samples to 3 %, and the posts to the
// window from 8 % of the I/O thread's samples to 1.3 %. The window then
// handles up to 16 waiting answers for one notification instead of
// posting itself one after each. Eight alternated runs of the build before,
// the held wake-ups alone and both changes, 15 pairs each, release build,
// pinned to two idle processors, load average 5 to 7: CPU per binding
// median ratio 1.94 to 2.40 before (median of the runs 1.97), 1.65 to 1.77
// with the held wake-ups (1.68), 1.57 to 1.78 with both (1.65); ours 13.5,
// 11.3 and 11.2 us a binding on average (the peer's 4.3 to 7.5 us); time
// ratio medians 0.991, 0.996 and 0.982. Ten alternated runs of the build
// before and the held wake-ups alone, load average 4 to 7: 1.88 against 1.64
// (ranges 1.82-2.37 and 1.50-2.01), time 0.971 against 0.978; six more of 12
// pairs, taken while sanitizer builds ran on the other processors (the
// peer's CPU per binding 10 to 13 us), gave 1.46 to 2.20 both ways, that
// load's noise larger than the change. Where our CPU goes now (perf, DWARF
// call graphs): the I/O thread a little over half of it, most of that the
// kernel's (the sendto 29 % of the I/O thread's samples, 17 % the loopback
// delivery that wakes snmpd, as snmpbulkwalk's sendmsg does; its poll's
// sleep and wake-up 27 %); the window's thread the rest: values rendered and
// named 26 % of its samples (the OID look-ups 7 %), the pane's appends 12 %,
// painting 10 %, the packet monitor's entries 10 %, the walk's log 3.4 %.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench_support.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "common/RegistryIniFile.h"
#include "common/UnloadedMibResolving.h"
#include "kxqt/Commands.h"
#include "main/MainMibParts.h"
#include "main/MibModuleLists.h"
#include "main/ResultsView.h"
#include "main/Splash.h"
#include "main/Vantage.h"
#include "main/VantageProgram.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"
#include "vantagecontrols/KxTreeView.h"

namespace {

namespace fs = std::filesystem;
using kxbench::TheAgent;

int64_t gLongestStallMs = 0;
std::string gStall;
struct Program;
std::unique_ptr<Program> gProgram;
void RunLoop(const std::function<bool()> &done);

// The program on folders of its own with the installation's modules
// registered and loaded, its main window shown and walking from the root.
struct Program {
  QTemporaryDir folder;
  std::unique_ptr<TVantageProgram> program;
  std::string error;
  int modulesRegistered = 0, modulesLoaded = 0;
  Program() {
    const fs::path base = folder.path().toStdString();
    kxbench::UseOwnFolders(base.string());
    // The modules an installation registers: scripts/install-modules run
    // with the anvil beside this benchmark, into the shared folder above.
    const std::string compiled =
        kxtest::RunProgram({"/bin/bash", kxtest::SourcePath("scripts/install-modules").string(),
                            fs::read_symlink("/proc/self/exe").parent_path().string()})
            .text;
    (void)TRegistryIniFile::VantageSettings().WriteInteger("Preferences\\Vantage", "Splash on startup", 0);
    SetSplashPauseForTesting(0);
    SetConsoleReceptionForTesting(false);
    program = std::make_unique<TVantageProgram>(std::vector<std::string>{});
    if (!program->Start()) {
      error = "the program did not start";
      program.reset();
      return;
    }
    TZormVT32 &w = *program->MainWindow();
    // Asked, during the walk, whether to search the registered modules for
    // an OID none of the loaded ones names, the user answers "Yes to All"
    // (names resolved wherever a registered module has them); any other
    // dialog is closed.
    w.SetDialogExec([](QDialog &dialog) {
      return dialog.windowTitle() == QString::fromUtf8(kLookupPromptTitle) ? int{lprYesToAll} : 0;
    });
    w.SetDialogRunner([](const kx::qt::TaskDialogSpec &) { return 2; });
    w.Preferences().SetbGeneralCheckForUpdatesPermitted(false);
    TMibModuleLists &lists = w.MibParts().Lists();
    lists.Refresh(true);
    modulesRegistered = static_cast<int>(lists.Registered().size());
    const std::vector<std::string> registered = lists.Registered();
    // Every registered module loaded, as the MIB page's Load All does (with
    // a copy of the list: loading takes the modules out of it).
    if (registered.empty() || !lists.LoadModules(registered, true, false, false, false) ||
        lists.Loaded().empty()) {
      error = "the corpus did not compile or load: " + compiled;
      program.reset();
      return;
    }
    modulesLoaded = static_cast<int>(lists.Loaded().size());
    w.resize(1000, 700);
    w.show();
    w.AgentBox()->setEditText(QStringLiteral("127.0.0.1"));
    TAgentProfile &ap = w.AgentProfile();
    ap.dwFAgentSnmpPort = static_cast<uint32_t>(TheAgent().Port());
    // SNMPv2c, as snmpbulkwalk speaks it; GetBulk, its max-repetitions, the
    // timeout and the retries as a new user's profile has them.
    ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
    (void)w.InsertTreePath({{"iso", 1}});
    // The walk command is enabled once the agent has answered.
    (void)w.Commands().Execute(cmActionContact);
    RunLoop([&] { return w.VantageState() != VTS_CONTACTING; });
  }
  TZormVT32 *Window() const { return program ? program->MainWindow() : nullptr; }
};

// Runs the loop until done (or 120 s), noting the longest wait of a 10 ms
// timer. The loop ends at the first event after done() holds (a filter
// sees every event), so that neither the end of a walk waits for a polling
// timer nor the polling itself is charged to the window.
void RunLoop(const std::function<bool()> &done) {
  QElapsedTimer sinceTick;
  sinceTick.start();
  QEventLoop loop;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout,
                   [&] { gLongestStallMs = std::max<int64_t>(gLongestStallMs, sinceTick.restart() - 10); });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  struct DoneFilter : QObject {
    const std::function<bool()> &done;
    QEventLoop &loop;
    DoneFilter(const std::function<bool()> &d, QEventLoop &l) : done(d), loop(l) {}
    bool eventFilter(QObject *, QEvent *) override {
      if (done()) loop.quit();
      return false;
    }
  } filter(done, loop);
  if (done()) return;
  qApp->installEventFilter(&filter);
  ticker.start();
  limit.start(120000);
  loop.exec();
  qApp->removeEventFilter(&filter);
}

// One walk into the pane; the number of bindings shown, -1 on failure.
int64_t WindowWalk(TZormVT32 &w) {
  w.Commands().Update();
  if (!w.Commands().Execute(cmActionWalk)) return -1;
  RunLoop([&] { return w.VantageState() != VTS_BROWSING; });
  if (w.VantageState() != VTS_FINISH_BROWSING) return -1;
  // One binding a line, numbered: digits, a colon and a blank. The lines
  // are read one by one from the pane's lines: a copy of the whole pane as
  // one string would charge the benchmark's own counting to the window.
  int64_t lines = 0;
  const TResultsLines &pane = w.ResultsPane()->Lines();
  for (size_t i = 0; i < pane.Count(); ++i) {
    const QString &text = pane.At(i).text;
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit()) ++digits;
    if (digits > 0 && QStringView(text).sliced(digits).startsWith(u": ")) ++lines;
  }
  return lines;
}

void BM_MainWindowWalkAgainstSnmpBulkWalk(benchmark::State &state) {
  if (!gProgram) gProgram = std::make_unique<Program>();
  TZormVT32 *w = gProgram->Window();
  if (!w) {
    state.SkipWithError(gProgram->error.c_str());
    return;
  }
  gLongestStallMs = 0;
  if (kxbench::CompareWithSnmpBulkWalk(state, "main window's walk into the results pane",
                                       [w] { return WindowWalk(*w); }))
    gStall = "longest stall of the event loop during the window's walks: " + std::to_string(gLongestStallMs) +
             " ms (aim: at most 50 ms)";
  state.counters["longest_stall_ms"] = static_cast<double>(gLongestStallMs);
  state.counters["modules_registered"] = gProgram->modulesRegistered;
  state.counters["modules_loaded"] = gProgram->modulesLoaded;
}

BENCHMARK(BM_MainWindowWalkAgainstSnmpBulkWalk)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kxbench::Pairs(30));

// With KX_BENCH_SAVE=DIR: the pane's text after the last walk as the
// window saves it (DIR/pane.txt) and a picture of the window (DIR/window.png),
// to hold a change of the pane against the pane before it.
void SavePane(const char *dir) {
  TZormVT32 *w = gProgram ? gProgram->Window() : nullptr;
  if (!w) return;
  const QString folder = QString::fromUtf8(dir);
  QFile file(folder + QStringLiteral("/pane.txt"));
  if (file.open(QIODevice::WriteOnly)) file.write(QByteArray::fromStdString(w->ResultsText()));
  // The pane's last deferred repaint first.
  QElapsedTimer settle;
  settle.start();
  RunLoop([&settle] { return settle.elapsed() > 300; });
  (void)w->grab().save(folder + QStringLiteral("/window.png"));
}

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kxbench::PrintSummary();
  if (!gStall.empty()) std::printf("  %s\n", gStall.c_str());
  if (const char *dir = std::getenv("KX_BENCH_SAVE")) SavePane(dir);
  gProgram.reset();
  return 0;
}
