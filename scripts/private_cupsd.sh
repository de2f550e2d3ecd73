#!/bin/bash
# Starts a private CUPS daemon for tests: its own configuration, spool and logs under $1,
# no system file touched. Listens on the unix socket $1/run/cups.sock only. A raw queue
# "rawfile" hands each job, byte for byte, to $1/out/job-<id>.prn. The daemon's process id
# is written to $1/cupsd.pid; stop it with: kill "$(cat $1/cupsd.pid)", and remove $1 only once
# it has ended (it writes its state as it ends). Returns once the queue takes jobs.
# Needs the Debian packages cups-daemon and cups-client. Exit code 2: they are missing; 1: the
# daemon did not start (why on the error stream).
set -e
T=${1:?usage: private_cupsd.sh FOLDER}
command -v cupsd >/dev/null 2>&1 || PATH=$PATH:/usr/sbin
command -v cupsd >/dev/null 2>&1 && command -v lpadmin >/dev/null 2>&1 || { echo "cupsd or lpadmin missing" >&2; exit 2; }
rm -rf "$T"
mkdir -p "$T"/{etc,spool/tmp,cache,state,log,out,run,bin/backend}
for d in filter daemon notifier cgi-bin driver monitor; do ln -s /usr/lib/cups/$d "$T/bin/$d"; done
for b in /usr/lib/cups/backend/*; do ln -s "$b" "$T/bin/backend/"; done
cat > "$T/bin/backend/tofile" <<'EOB'
#!/bin/sh
# tofile:/DIR -> each job's bytes, unchanged, to DIR/job-<id>.prn (argv: job user title copies opts [file])
if [ $# -eq 0 ]; then echo 'direct tofile "Unknown" "Write jobs to files"'; exit 0; fi
dir=${DEVICE_URI#tofile:}; out="$dir/job-$1.prn"
if [ -n "$6" ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
EOB
# Owned by root with no group or other rights, cupsd runs the backend as root.
chmod 0700 "$T/bin/backend/tofile"
cat > "$T/etc/cups-files.conf" <<EOC
ServerRoot $T/etc
RequestRoot $T/spool
TempDir $T/spool/tmp
CacheDir $T/cache
StateDir $T/state
ServerBin $T/bin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $T/log/access_log
ErrorLog $T/log/error_log
PageLog $T/log/page_log
Printcap $T/printcap
SystemGroup root
PeerCred on
Sandboxing relaxed
EOC
cat > "$T/etc/cupsd.conf" <<EOC
LogLevel info
Listen $T/run/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from @LOCAL
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOC
cupsd -f -c "$T/etc/cupsd.conf" -s "$T/etc/cups-files.conf" > "$T/log/cupsd.stdout" 2>&1 &
pid=$!
echo $pid > "$T/cupsd.pid"
export CUPS_SERVER=$T/run/cups.sock
# What went wrong, from the daemon's own logs, and the daemon stopped.
give_up() {
  echo "$1" >&2
  tail -n 5 "$T/log/cupsd.stdout" "$T/log/error_log" >&2 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  exit 1
}
# lpstat -r exits with 0 whether the scheduler answers or not: its words tell. A loaded machine
# may take long to start the daemon, so it gets up to a minute.
deadline=$((SECONDS + 60))
until [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; do
  kill -0 "$pid" 2>/dev/null || give_up "cupsd ended before it answered"
  [ $SECONDS -lt $deadline ] || give_up "cupsd did not answer within 60 seconds"
  sleep 0.1
done
lpadmin -p rawfile -E -v "tofile:$T/out" || give_up "lpadmin could not make the queue rawfile"
