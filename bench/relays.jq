# The relay list of a `tailscale status --json` document, one relay a line:
# name, online, routes (comma-separated), key expiry (Unix seconds or -), address (or -),
# separated by tabs. The same selection, names, times and order as TailscaleParser::read.

# A list of text; a list holding anything else, or no list, counts as empty.
def texts: if type == "array" and all(.[]; type == "string") then . else [] end;

# IPv4 prefixes only, never a default route.
def subnet: contains(".") and (endswith("/0") | not);

def leap: (. % 4 == 0 and . % 100 != 0) or . % 400 == 0;
def daysInMonth($year; $month):
  if $month == 2 then (if ($year | leap) then 29 else 28 end)
  elif [4, 6, 9, 11] | index([$month]) then 30
  else 31 end;
def daysFromCivil($y0; $m; $d):
  (if $m <= 2 then $y0 - 1 else $y0 end) as $y
  | ($y / 400 | floor) as $era
  | ($y - $era * 400) as $yoe
  | (((153 * (if $m > 2 then $m - 3 else $m + 9 end) + 2) / 5 | floor) + $d - 1) as $doy
  | ($yoe * 365 + ($yoe / 4 | floor) - ($yoe / 100 | floor) + $doy) as $doe
  | $era * 146097 + $doe - 719468;

# "date T time zone" without fractional seconds, as Unix seconds; null when unreadable, the
# earliest or latest whole second a 64-bit nanosecond clock holds when beyond it.
def rfc3339:
  first(capture("^(?<y>[0-9]{4})-(?<mo>[0-9]{2})-(?<d>[0-9]{2})[Tt](?<h>[0-9]{2}):(?<mi>[0-9]{2}):(?<s>[0-9]{2})(?<z>[Zz]|(?<sign>[-+])(?<zh>[0-9]{2}):(?<zm>[0-9]{2}))$"))
  // null
  | if . == null then null else
      (.y | tonumber) as $y | (.mo | tonumber) as $mo | (.d | tonumber) as $d
      | (.h | tonumber) as $h | (.mi | tonumber) as $mi | (.s | tonumber) as $s
      | (if .sign == null then 0 else (.zh | tonumber) * 3600 + (.zm | tonumber) * 60 end) as $off
      | (if .sign == "-" then -$off else $off end) as $offset
      | if $mo < 1 or $mo > 12 or $d < 1 or $d > daysInMonth($y; $mo) or $h > 23 or $mi > 59
           or $s > 60 or (.zh // "0" | tonumber) > 23 or (.zm // "0" | tonumber) > 59 then null
        else (daysFromCivil($y; $mo; $d) * 86400 + $h * 3600 + $mi * 60 + $s - $offset) as $t
          | if $t > 9223372035 then 9223372035 elif $t < -9223372035 then -9223372035 else $t end
        end
    end;

# Fractional seconds dropped, a zone after them kept, none at all read as UTC.
def keyExpiry:
  if type != "string" then null
  else
    (if contains(".") then
       capture("^(?<head>[^.]*)\\.[0-9]*(?<tail>.*)$"; "s") | .head + (if .tail == "" then "Z" else .tail end)
     else . end)
    | if contains(".") or length < 11 or (.[10:11] | . != "T" and . != "t") then null
      else rfc3339 end
  end;

def name:
  if (.HostName | type) == "string" and .HostName != "" then .HostName
  elif (.DNSName | type) == "string" then ([.DNSName | split(".")[] | select(. != "")] | first) // "?"
  else "?" end;

[ .Peer
  | if type == "object" then .[] else empty end
  | select(type == "object")
  | (.TailscaleIPs | texts) as $ips
  | ([(.PrimaryRoutes | texts)[] | select(subnet)]
     + ([(.AllowedIPs | texts)[] | select(subnet)] - [$ips[] | (. + "/32", . + "/128")])
     | unique) as $routes
  | select($routes != [])
  | { name: name,
      online: (.Online == true),
      routes: $routes,
      keyExpiry: (.KeyExpiry | keyExpiry),
      address: (first($ips[] | select(contains("."))) // null) }
]
| sort_by(.name, .routes[0])
| .[]
| [.name, (.online | tostring), (.routes | join(",")),
   (if .keyExpiry == null then "-" else (.keyExpiry | tostring) end), (.address // "-")]
| join("\t")
