#!/usr/bin/env python3
"""Writes the built-in sample snapshot of Mimic: a small host's MIB-II."""
import sys

objs = []


def add(oid, syntax, value):
    objs.append((tuple(int(x) for x in oid.split('.')), syntax, value))


MIB2 = '1.3.6.1.2.1'
add(MIB2 + '.1.1.0', 'octets', 'Mimic sample host, MIB-II agent on a small router-style workstation')
add(MIB2 + '.1.2.0', 'oid', '1.3.6.1.4.1.57391.2.1')
add(MIB2 + '.1.3.0', 'timeticks', '0')
add(MIB2 + '.1.4.0', 'octets', 'Network operations desk <noc at example.net>'.replace('<', '(').replace('>', ')'))
add(MIB2 + '.1.5.0', 'octets', 'lab-gw-07.example.net')
add(MIB2 + '.1.6.0', 'octets', 'Rack 3, test laboratory')
add(MIB2 + '.1.7.0', 'int32', '72')
add(MIB2 + '.1.8.0', 'timeticks', '0')

ifs = [(1, 'lo', 24, 65536, 10000000, b''),
       (2, 'eth0', 6, 1500, 1000000000, bytes([0x02, 0x42, 0xac, 0x1f, 0x00, 0x07])),
       (3, 'eth1', 6, 1500, 100000000, bytes([0x02, 0x42, 0xac, 0x1f, 0x01, 0x09]))]
add(MIB2 + '.2.1.0', 'int32', str(len(ifs)))
for i, name, typ, mtu, speed, mac in ifs:
    e = MIB2 + '.2.2.1.'
    add(e + '1.%d' % i, 'int32', str(i))
    add(e + '2.%d' % i, 'octets', name)
    add(e + '3.%d' % i, 'int32', str(typ))
    add(e + '4.%d' % i, 'int32', str(mtu))
    add(e + '5.%d' % i, 'gauge32', str(speed))
    add(e + '6.%d' % i, 'octets', mac)
    add(e + '7.%d' % i, 'int32', '1')
    add(e + '8.%d' % i, 'int32', '1' if i != 3 else '2')
    add(e + '9.%d' % i, 'timeticks', str(1200 + i))
    for col, base in ((10, 912345), (11, 4321), (12, 17), (13, 0), (14, 0), (15, 0), (16, 812345), (17, 3210),
                      (18, 9), (19, 0), (20, 0)):
        add(e + '%d.%d' % (col, i), 'cntr32', str(base * i if base else 0))
    add(e + '21.%d' % i, 'gauge32', '0')
    add(e + '22.%d' % i, 'oid', '0.0')

ip = MIB2 + '.4.'
for n, (syn, val) in enumerate([('int32', '1'), ('int32', '64'), ('cntr32', '1873340'), ('cntr32', '0'),
                                ('cntr32', '12'), ('cntr32', '2441'), ('cntr32', '0'), ('cntr32', '0'),
                                ('cntr32', '1870887'), ('cntr32', '1654123'), ('cntr32', '4'), ('cntr32', '2'),
                                ('int32', '30'), ('cntr32', '0'), ('cntr32', '0'), ('cntr32', '0'),
                                ('cntr32', '118'), ('cntr32', '0'), ('cntr32', '236')], start=1):
    add(ip + '%d.0' % n, syn, val)
add(ip + '23.0', 'cntr32', '0')

addrs = [('127.0.0.1', 1, '255.0.0.0'), ('192.0.2.7', 2, '255.255.255.0'), ('198.51.100.9', 3, '255.255.255.0')]
for a, idx, mask in addrs:
    e = ip + '20.1.'
    add(e + '1.' + a, 'ipaddr', a)
    add(e + '2.' + a, 'int32', str(idx))
    add(e + '3.' + a, 'ipaddr', mask)
    add(e + '4.' + a, 'int32', '1')
    add(e + '5.' + a, 'int32', '65535')

routes = [('0.0.0.0', 2, '192.0.2.1', '0.0.0.0', 4)]
for k in range(11):
    routes.append(('10.%d.0.0' % (k + 1), 3, '198.51.100.%d' % (k + 2), '255.255.0.0', 4))
for dest, idx, hop, mask, typ in routes:
    e = ip + '21.1.'
    add(e + '1.' + dest, 'ipaddr', dest)
    add(e + '2.' + dest, 'int32', str(idx))
    add(e + '3.' + dest, 'int32', '1')
    for c in (4, 5, 6):
        add(e + '%d.' % c + dest, 'int32', '-1')
    add(e + '7.' + dest, 'ipaddr', hop)
    add(e + '8.' + dest, 'int32', str(typ))
    add(e + '9.' + dest, 'int32', '2')
    add(e + '10.' + dest, 'int32', '3600')
    add(e + '11.' + dest, 'ipaddr', mask)
    add(e + '12.' + dest, 'int32', '-1')
    add(e + '13.' + dest, 'oid', '0.0')

for k in range(10):
    idx = 2 if k < 5 else 3
    a = ('192.0.2.%d' % (k + 10)) if idx == 2 else ('198.51.100.%d' % (k + 20))
    e = ip + '22.1.'
    suffix = '%d.%s' % (idx, a)
    add(e + '1.' + suffix, 'int32', str(idx))
    add(e + '2.' + suffix, 'octets', bytes([0x02, 0x00, 0x5e, 0x10, idx, k]))
    add(e + '3.' + suffix, 'ipaddr', a)
    add(e + '4.' + suffix, 'int32', '3')

add(ip + '24.3.0', 'gauge32', '8')
for k in range(8):
    dest = '10.%d.0.0' % (k + 1)
    mask = '255.255.0.0'
    hop = '198.51.100.%d' % (k + 2)
    suffix = '%s.%s.0.%s' % (dest, mask, hop)
    e = ip + '24.4.1.'
    add(e + '1.' + suffix, 'ipaddr', dest)
    add(e + '2.' + suffix, 'ipaddr', mask)
    add(e + '3.' + suffix, 'int32', '0')
    add(e + '4.' + suffix, 'ipaddr', hop)
    add(e + '5.' + suffix, 'int32', '3')
    add(e + '6.' + suffix, 'int32', '4')
    add(e + '7.' + suffix, 'int32', '2')
    add(e + '8.' + suffix, 'int32', '3600')
    add(e + '9.' + suffix, 'oid', '0.0')
    add(e + '10.' + suffix, 'int32', '0')
    for c in (11, 12, 13, 14, 15):
        add(e + '%d.' % c + suffix, 'int32', '-1')
    add(e + '16.' + suffix, 'int32', '1')

for n in range(1, 27):
    add(MIB2 + '.5.%d.0' % n, 'cntr32', str((n * 37) % 211))

tcp = MIB2 + '.6.'
for n, (syn, val) in {1: ('int32', '4'), 2: ('int32', '200'), 3: ('int32', '120000'), 4: ('int32', '-1'),
                      5: ('cntr32', '8812'), 6: ('cntr32', '10233'), 7: ('cntr32', '14'), 8: ('cntr32', '301'),
                      9: ('gauge32', '15'), 10: ('cntr32', '1543210'), 11: ('cntr32', '1322110'),
                      12: ('cntr32', '517'), 14: ('cntr32', '0'), 15: ('cntr32', '88')}.items():
    add(tcp + '%d.0' % n, syn, val)
conns = []
for k in range(15):
    if k < 5:
        conns.append((2, '0.0.0.0', [22, 25, 53, 80, 443][k], '0.0.0.0', 0))
    else:
        conns.append((5, '192.0.2.7', 22, '203.0.113.%d' % (k + 40), 50000 + k * 17))
for state, la, lp, ra, rp in conns:
    suffix = '%s.%d.%s.%d' % (la, lp, ra, rp)
    e = tcp + '13.1.'
    add(e + '1.' + suffix, 'int32', str(state))
    add(e + '2.' + suffix, 'ipaddr', la)
    add(e + '3.' + suffix, 'int32', str(lp))
    add(e + '4.' + suffix, 'ipaddr', ra)
    add(e + '5.' + suffix, 'int32', str(rp))

udp = MIB2 + '.7.'
for n, val in ((1, '771234'), (2, '41'), (3, '0'), (4, '770032')):
    add(udp + '%d.0' % n, 'cntr32', val)
for k in range(14):
    la = '0.0.0.0' if k < 7 else '127.0.0.1'
    port = [53, 67, 123, 161, 514, 1812, 5353][k % 7]
    suffix = '%s.%d' % (la, port)
    add(udp + '5.1.1.' + suffix, 'ipaddr', la)
    add(udp + '5.1.2.' + suffix, 'int32', str(port))

objs.sort(key=lambda o: o[0])
assert len(objs) == len(set(o[0] for o in objs)), 'duplicate OIDs'

out = ['<?xml version="1.0" encoding="UTF-8" standalone="no" ?>',
       '<korinex_vantage_agent_snapshot version="1.0">', '  <!-- General -->', '  <general>',
       '    <agent_address>192.0.2.7</agent_address>',
       '    <number_of_objects>%d</number_of_objects>' % len(objs), '  </general>', '  <!-- Objects -->',
       '  <objects>']
for n, (oid, syntax, value) in enumerate(objs, start=1):
    o = '.'.join(str(x) for x in oid)
    if syntax == 'octets':
        data = value if isinstance(value, bytes) else value.encode()
        if all(0x20 <= b <= 0x7e for b in data):
            attrs, text = ' vformat="asc" vsize="%d"' % len(data), data.decode()
        else:
            attrs, text = ' vformat="hex" vsize="%d"' % len(data), ' '.join('0x%02X' % b for b in data)
    else:
        attrs, text = '', value
    out.append('    <object idx="%d"><vb oid="%s" syntax="%s"%s>%s</vb></object>' % (n, o, syntax, attrs, text))
out += ['  </objects>', '</korinex_vantage_agent_snapshot>']
sys.stdout.write('\n'.join(out) + '\n')
sys.stderr.write('%d objects\n' % len(objs))
