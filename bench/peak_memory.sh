# Peak memory (VmHWM) of quillpost after the first page of the longest article and after paging
# through all of it. Usage: bash bench/peak_memory.sh /path/to/quillpost
set -eu
bin=$1
sock=qp-mem-$$
trap 'tmux -L $sock kill-server 2>/dev/null || true' EXIT
tmux -L $sock -f /dev/null new-session -d -x 80 -y 25 "LANG=C.UTF-8 TERM=xterm-256color $bin /0"
sleep 0.5
pid=$(tmux -L $sock display-message -p '#{pane_pid}')
hwm() { sed -n 's/^VmHWM:[[:space:]]*//p' /proc/"$pid"/status; }
tmux -L $sock send-keys h; sleep 0.3
tmux -L $sock send-keys a; sleep 0.3
echo "after the first page:      $(hwm)"
for _ in $(seq 1 31); do tmux -L $sock send-keys d; sleep 0.05; done
sleep 0.3
echo "after all 31 pages:        $(hwm)"
