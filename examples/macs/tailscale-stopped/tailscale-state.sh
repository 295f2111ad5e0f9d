# Sourced by the tools of this simulated Mac, with $root set to the root folder's absolute
# physical path. Whether Tailscale has been brought back (by opening its app, or by its
# command's "up") is kept outside the tree, so running the example changes nothing in it:
# the file named by $tailscale_marker, one per root, exists while Tailscale is connected.
tailscale_marker="${XDG_RUNTIME_DIR:-/tmp}/doravik-simulated-tailscale-$(printf '%s' "$root" | cksum | {
	read -r sum rest
	printf '%s' "$sum"
})"
