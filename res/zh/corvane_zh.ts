<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QComboBox</name>
    <message>
        <source>Open the combo box selection popup</source>
        <translation>打开组合框弹出选单</translation>
    </message>
</context>
<context>
    <name>corvane::AcceptanceToolTips</name>
    <message>
        <source>every standard identifier (%1 of %2)</source>
        <translation>全部标准帧标识符（%2 个中的 %1 个）</translation>
    </message>
    <message>
        <source>every extended identifier (%1 of %2)</source>
        <translation>全部扩展帧标识符（%2 个中的 %1 个）</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 和 %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>matching %1 (x: either bit value)</source>
        <translation>符合 %1（x：任意位值）</translation>
    </message>
    <message>
        <source>standard identifiers %1 (%2 of %3)</source>
        <translation>标准帧标识符 %1（%3 个中的 %2 个）</translation>
    </message>
    <message>
        <source>extended identifiers %1 (%2 of %3)</source>
        <translation>扩展帧标识符 %1（%3 个中的 %2 个）</translation>
    </message>
    <message>
        <source>Filter 1 (right-hand boxes): %1</source>
        <translation>滤波器 1（右侧输入框）：%1</translation>
    </message>
    <message>
        <source>Filter 2 (left-hand boxes): %1</source>
        <translation>滤波器 2（左侧输入框）：%1</translation>
    </message>
    <message>
        <source>Together: %1 of %2</source>
        <translation>合计：%2 个中的 %1 个</translation>
    </message>
</context>
<context>
    <name>corvane::CCORVANEDlg</name>
    <message>
        <source>COM%1: present on this computer</source>
        <translation>COM%1：本机有此串口</translation>
    </message>
    <message>
        <source>COM%1: not present on this computer</source>
        <translation>COM%1：本机没有此串口</translation>
    </message>
    <message>
        <source>Windows lists no COM%1 on this computer: is the adapter plugged in? Device Manager shows the ports under Ports (COM &amp; LPT).</source>
        <translation>Windows 在本机上没有 COM%1：适配器插好了吗？设备管理器在“端口 (COM 和 LPT)”下列出各串口。</translation>
    </message>
    <message>
        <source>Another program has COM%1 open: close it there and connect again.</source>
        <translation>另一个程序正在使用 COM%1：请在那里关闭它，然后重新连接。</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>连接设备(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Device:</source>
        <translation>设备(&amp;T):</translation>
    </message>
    <message>
        <source>COM &amp;Port:</source>
        <translation>串口号(&amp;P):</translation>
    </message>
    <message>
        <source>Dis&amp;connect</source>
        <translation>断开设备(&amp;C)</translation>
    </message>
    <message>
        <source>port map</source>
        <translation>端口映射</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>not present</source>
        <translation>设备不存在</translation>
    </message>
    <message>
        <source>gone while connected: Disconnect, plug the adapter back in and Connect</source>
        <translation>连接期间设备已断开：请断开连接，重新插入适配器后再连接</translation>
    </message>
</context>
<context>
    <name>corvane::CCORVANESheet</name>
    <message>
        <source>&amp;Default</source>
        <translation>默认值(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Read</source>
        <translation>读配置(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Write</source>
        <translation>写配置(&amp;W)</translation>
    </message>
    <message>
        <source>Configration</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Invalid serial port!</source>
        <translation>当前串口不可用！</translation>
    </message>
    <message>
        <source>Device not connected!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Read Configration Successfully!</source>
        <translation>读配置成功！</translation>
    </message>
    <message>
        <source>Communication Error!</source>
        <translation>通信出错！</translation>
    </message>
    <message>
        <source>Write Configration Successfully!</source>
        <translation>写配置成功！</translation>
    </message>
    <message>
        <source>&amp;Open configuration…</source>
        <translation>打开配置(&amp;O)…</translation>
    </message>
    <message>
        <source>Save configuration &amp;as…</source>
        <translation>配置另存为(&amp;A)…</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>Configuration files: right-click here for Open configuration… (%1) and Save configuration as… (%2), or drop an .ini file on the window, with or without a converter. Undo (%3) brings back the values from before the last Read, Default or Open.</source>
        <translation>配置文件：在此处单击右键可选择“打开配置…”(%1) 和“配置另存为…”(%2)，也可将 .ini 文件拖放到窗口上，连接或未连接转换器均可。“撤销”(%3) 可恢复上一次读配置、默认值或打开之前的参数。</translation>
    </message>
    <message>
        <source>no converter connected</source>
        <translation>未连接转换器</translation>
    </message>
    <message>
        <source>unwritten changes</source>
        <translation>有未写入的更改</translation>
    </message>
    <message>
        <source>&amp;Undo Read</source>
        <translation>撤销读配置(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Undo Default</source>
        <translation>撤销默认值(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Undo Open</source>
        <translation>撤销打开(&amp;U)</translation>
    </message>
    <message>
        <source>The values on the pages have not been written to the converter. Write them before closing?</source>
        <translation>页面上的参数尚未写入转换器。关闭前写入吗？</translation>
    </message>
    <message>
        <source>The values on the pages have not been written to a converter or saved to a file. Save them before closing?</source>
        <translation>页面上的参数尚未写入转换器，也未保存到文件。关闭前保存吗？</translation>
    </message>
    <message>
        <source>&amp;Save…</source>
        <translation>保存(&amp;S)…</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>放弃(&amp;D)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>参数页</translation>
    </message>
</context>
<context>
    <name>corvane::CCanPage</name>
    <message>
        <source>CAN</source>
        <translation>CAN参数</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Standard Frame</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>Extended Frame</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>Dual</source>
        <translation>双滤波</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>单滤波</translation>
    </message>
    <message>
        <source>C&amp;ustom mask</source>
        <translation>自定义屏蔽码</translation>
    </message>
    <message>
        <source>Baudr&amp;ate:</source>
        <translation>波特率(&amp;A):</translation>
    </message>
    <message>
        <source>&amp;BTR0/1:</source>
        <translation>&amp;BTR0/1:</translation>
    </message>
    <message>
        <source>&amp;Filter Mode:</source>
        <translation>接收过滤模式(&amp;F):</translation>
    </message>
    <message>
        <source>Frame &amp;Format:</source>
        <translation>帧类型(&amp;T):</translation>
    </message>
    <message>
        <source>&amp;Identifier(Tx):</source>
        <translation>发送标识符(&amp;I):</translation>
    </message>
    <message>
        <source>Acceptance &amp;Code:</source>
        <translation>过滤验收码(&amp;C):</translation>
    </message>
    <message>
        <source>Acceptance &amp;Mask:</source>
        <translation>过滤屏蔽码(&amp;M):</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Identifier</source>
        <translation>标识符</translation>
    </message>
    <message>
        <source>Filter 1 %1</source>
        <translation>滤波器1 %1</translation>
    </message>
    <message>
        <source>Filter 2 %1</source>
        <translation>滤波器2 %1</translation>
    </message>
    <message>
        <source>%1, sample point %2</source>
        <translation>%1，采样点 %2</translation>
    </message>
</context>
<context>
    <name>corvane::CSerialPage</name>
    <message>
        <source>Serial</source>
        <translation>串口参数</translation>
    </message>
    <message>
        <source>No parity</source>
        <translation>无校验</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶校验</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>奇校验</translation>
    </message>
    <message>
        <source>2 stop bits</source>
        <translation>2停止位</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>硬件</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Ba&amp;udrate:</source>
        <translation>波特率(&amp;U):</translation>
    </message>
    <message>
        <source>&amp;Parity:</source>
        <translation>奇偶校验(&amp;P):</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>&amp;Data Bit:</source>
        <translation>数据位(&amp;D):</translation>
    </message>
    <message>
        <source>&amp;Stop Bit:</source>
        <translation>停止位(&amp;S):</translation>
    </message>
    <message>
        <source>&amp;Flow Ctrl:</source>
        <translation>流控制(&amp;F):</translation>
    </message>
    <message>
        <source>Fixed by the converter: the tool neither reads nor writes this setting.</source>
        <translation>由转换器固定：本工具既不读取也不写入此项设置。</translation>
    </message>
    <message>
        <source>Fixed by the converter: the tool neither reads nor writes this setting. For 2 stop bits, choose &quot;2 stop bits&quot; in the Parity list.</source>
        <translation>由转换器固定：本工具既不读取也不写入此项设置。如需 2 个停止位，请在“奇偶校验”列表中选择“2停止位”。</translation>
    </message>
</context>
<context>
    <name>corvane::CTranPage</name>
    <message>
        <source>Conversion</source>
        <comment>page</comment>
        <translation>转换参数</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>透明转换</translation>
    </message>
    <message>
        <source>Transparent with ID</source>
        <translation>透明带标识转换</translation>
    </message>
    <message>
        <source>MODBUS Convert</source>
        <translation>MODBUS转换</translation>
    </message>
    <message>
        <source>Dual Direction</source>
        <translation>双向</translation>
    </message>
    <message>
        <source>Serial → CAN</source>
        <translation>仅 串口 → CAN</translation>
    </message>
    <message>
        <source>Serial ← CAN</source>
        <translation>仅 串口 ← CAN</translation>
    </message>
    <message>
        <source>Allow a serial frames to contain CAN Frame ID</source>
        <translation>允许CAN帧ID转发到串行帧中</translation>
    </message>
    <message>
        <source>Allow a serial frame to contain CAN Frame Information</source>
        <translation>允许CAN帧信息转发到串行帧中</translation>
    </message>
    <message>
        <source>Conversion</source>
        <comment>section</comment>
        <translation>转换</translation>
    </message>
    <message>
        <source>Position of CAN Frame ID</source>
        <translation>CAN标识符在串行帧中的位置:</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>起始偏移:</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>长度:</translation>
    </message>
    <message>
        <source>Conversion &amp;Mode:</source>
        <translation>转换模式(&amp;M):</translation>
    </message>
    <message>
        <source>Conversion &amp;Direction:</source>
        <translation>转换方向(&amp;I):</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Interval between two frames:</source>
        <translation>串行帧之间的时间间隔为每隔</translation>
    </message>
    <message>
        <source>characters</source>
        <translation>个字符的时间</translation>
    </message>
</context>
<context>
    <name>corvane::ConfigFiles</name>
    <message>
        <source>The configuration could not be saved to %1:
%2</source>
        <translation>无法将配置保存到 %1：
%2</translation>
    </message>
    <message>
        <source>it is a directory</source>
        <translation>它是一个目录</translation>
    </message>
    <message>
        <source>it is not a regular file but a FIFO, a device or a socket</source>
        <translation>它不是普通文件，而是命名管道、设备或套接字</translation>
    </message>
    <message>
        <source>The file was not opened; the pages keep their values.</source>
        <translation>文件未打开，各页保留原来的值。</translation>
    </message>
    <message>
        <source>The pages show the file&apos;s values. Check these before you write them:</source>
        <translation>各页已显示文件中的值。写配置之前请检查以下几点：</translation>
    </message>
</context>
<context>
    <name>corvane::ConfigIssueText</name>
    <message>
        <source>%1; expected %2</source>
        <translation>%1；应为 %2</translation>
    </message>
    <message>
        <source>%1:%2: %3</source>
        <translation>%1 第 %2 行：%3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1 (which the file does not set)</source>
        <translation>%1（文件中未设置）</translation>
    </message>
    <message>
        <source>the line [CORVANE], then one Key=Value line per field</source>
        <translation>一行 [CORVANE]，然后每个字段一行 Key=Value</translation>
    </message>
    <message>
        <source>UTF-8 or ASCII text, the line [CORVANE], then one Key=Value line per field</source>
        <translation>UTF-8 或 ASCII 文本：一行 [CORVANE]，然后每个字段一行 Key=Value</translation>
    </message>
    <message>
        <source>two digits such as 1C</source>
        <translation>两位数字，如 1C</translation>
    </message>
    <message>
        <source>07 FF or 07FF</source>
        <translation>07 FF 或 07FF</translation>
    </message>
    <message>
        <source>00 00 01 23, 0000 0123 or 00000123</source>
        <translation>00 00 01 23、0000 0123 或 00000123</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>文件或目录不存在</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>; the converter will hold %1</source>
        <translation>；转换器将保存为 %1</translation>
    </message>
    <message>
        <source>an extended-frame identifier (%1 bits)</source>
        <translation>扩展帧标识符（%1 位）</translation>
    </message>
    <message>
        <source>a standard-frame identifier (%1 bits)</source>
        <translation>标准帧标识符（%1 位）</translation>
    </message>
    <message>
        <source>cannot be opened: %1</source>
        <translation>无法打开：%1</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>无法读取：%1</translation>
    </message>
    <message>
        <source>is a directory</source>
        <translation>是一个目录</translation>
    </message>
    <message>
        <source>is a %1, not a regular file</source>
        <translation>是%1，不是普通文件</translation>
    </message>
    <message>
        <source>FIFO</source>
        <translation>命名管道（FIFO）</translation>
    </message>
    <message>
        <source>character device</source>
        <translation>字符设备</translation>
    </message>
    <message>
        <source>block device</source>
        <translation>块设备</translation>
    </message>
    <message>
        <source>socket</source>
        <translation>套接字</translation>
    </message>
    <message>
        <source>special file</source>
        <translation>特殊文件</translation>
    </message>
    <message>
        <source>a configuration file</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>is larger than 1 MiB</source>
        <translation>大于 1 MiB</translation>
    </message>
    <message>
        <source>at most 1 MiB (a configuration takes a few hundred bytes)</source>
        <translation>最多 1 MiB（一份配置只有几百字节）</translation>
    </message>
    <message>
        <source>is UTF-16 text (it starts with the byte-order mark %1)</source>
        <translation>是 UTF-16 文本（以字节顺序标记 %1 开头）</translation>
    </message>
    <message>
        <source>UTF-8 or ASCII text; save it in that encoding</source>
        <translation>UTF-8 或 ASCII 文本；请以该编码保存</translation>
    </message>
    <message>
        <source>holds a NUL byte: UTF-16 text or binary data</source>
        <translation>含有 NUL 字节：是 UTF-16 文本或二进制数据</translation>
    </message>
    <message>
        <source>holds the control byte %1: binary data, not text</source>
        <translation>含有控制字节 %1：是二进制数据，不是文本</translation>
    </message>
    <message>
        <source>holds no configuration: no [CORVANE] line and no keys</source>
        <translation>不含配置：没有 [CORVANE] 行，也没有键</translation>
    </message>
    <message>
        <source>has no [CORVANE] line before its keys</source>
        <translation>键之前没有 [CORVANE] 行</translation>
    </message>
    <message>
        <source>%1 stands before the [CORVANE] line</source>
        <translation>%1 位于 [CORVANE] 行之前</translation>
    </message>
    <message>
        <source>the [CORVANE] section holds no keys</source>
        <translation>[CORVANE] 节中没有键</translation>
    </message>
    <message>
        <source>unknown section %1</source>
        <translation>未知的节 %1</translation>
    </message>
    <message>
        <source>[CORVANE] only</source>
        <translation>只能有 [CORVANE] 节</translation>
    </message>
    <message>
        <source>a second [CORVANE] section (the first is on line %1)</source>
        <translation>第二个 [CORVANE] 节（第一个在第 %1 行）</translation>
    </message>
    <message>
        <source>one section; a file read from several ports holds one per port</source>
        <translation>一个节；从多个串口读出的文件每个串口一个节</translation>
    </message>
    <message>
        <source>%1 more lines refused</source>
        <translation>另有 %1 行被拒绝</translation>
    </message>
    <message>
        <source>expected Key=Value, not %1</source>
        <translation>应为 Key=Value，而不是 %1</translation>
    </message>
    <message>
        <source>unknown key %1</source>
        <translation>未知的键 %1</translation>
    </message>
    <message>
        <source>a key of the record, such as CanBaudrate or TranSpace</source>
        <translation>配置中的键，如 CanBaudrate 或 TranSpace</translation>
    </message>
    <message>
        <source>duplicate key %1 (first on line %2)</source>
        <translation>重复的键 %1（第一次出现在第 %2 行）</translation>
    </message>
    <message>
        <source>each key once</source>
        <translation>每个键只出现一次</translation>
    </message>
    <message>
        <source>%1 is not an integer: %2</source>
        <translation>%1 不是整数：%2</translation>
    </message>
    <message>
        <source>a decimal number such as 2</source>
        <translation>十进制数，如 2</translation>
    </message>
    <message>
        <source>%1=%2: quotes are not part of the value</source>
        <translation>%1=%2：引号不属于值</translation>
    </message>
    <message>
        <source>%1=%2: the value is hexadecimal without 0x</source>
        <translation>%1=%2：值为十六进制，不加 0x</translation>
    </message>
    <message>
        <source>%1=%2 is not a one-byte hexadecimal value</source>
        <translation>%1=%2 不是单字节十六进制值</translation>
    </message>
    <message>
        <source>%1=%2 is not a two-byte hexadecimal value</source>
        <translation>%1=%2 不是双字节十六进制值</translation>
    </message>
    <message>
        <source>%1=%2 is not a four-byte hexadecimal value</source>
        <translation>%1=%2 不是四字节十六进制值</translation>
    </message>
    <message>
        <source>CanBTR0=%1 and CanBTR1=%2 are not the pair of %3, the preset %4 (%5 %6); both are sent as they stand</source>
        <translation>CanBTR0=%1 和 CanBTR1=%2 不是 %3 即预设 %4 的一对值（%5 %6）；两者按原样发送</translation>
    </message>
    <message>
        <source>CanBTR0=%1 and CanBTR1=%2 (%3) are not the pair of %4, the preset %5 (%6 %7, %8); the pages show the preset&apos;s pair; choose Custom to keep %1 %2</source>
        <translation>CanBTR0=%1 和 CanBTR1=%2（%3）不是 %4 即预设 %5 的一对值（%6 %7，%8）；页面显示预设的一对值；如要保留 %1 %2，请选择“自定义”</translation>
    </message>
    <message>
        <source>CanBaudrate=0 (Custom) with a pair of your own, or the preset&apos;s pair</source>
        <translation>CanBaudrate=0（自定义）加自己的一对值，或预设的一对值</translation>
    </message>
    <message>
        <source>%1 is not sent in dual-filter mode (CanFiterMode=0) and differs from the halves the converter gets, %2 and %3</source>
        <translation>%1 在双滤波模式（CanFiterMode=0）下不发送，且与转换器收到的两半 %2 和 %3 不一致</translation>
    </message>
    <message>
        <source>%1 and %2, or CanFiterMode=1 for one filter</source>
        <translation>%1 和 %2，或用 CanFiterMode=1 设为单滤波</translation>
    </message>
    <message>
        <source>%1 and %2 are not sent in single-filter mode (CanFiterMode=%3) and differ from %4, which the converter gets</source>
        <translation>%1 和 %2 在单滤波模式（CanFiterMode=%3）下不发送，且与转换器收到的 %4 不一致</translation>
    </message>
    <message>
        <source>%1, or CanFiterMode=0 for two filters</source>
        <translation>%1，或用 CanFiterMode=0 设为双滤波</translation>
    </message>
    <message>
        <source>CanFiterMode=%1 switches to single-filter mode, but the file leaves %2 as they were, written for the other layout</source>
        <translation>CanFiterMode=%1 切换为单滤波模式，但文件未改动 %2，它们是为另一种布局写的</translation>
    </message>
    <message>
        <source>CanFiterMode=%1 switches to dual-filter mode, but the file leaves %2 as they were, written for the other layout</source>
        <translation>CanFiterMode=%1 切换为双滤波模式，但文件未改动 %2，它们是为另一种布局写的</translation>
    </message>
    <message>
        <source>the code and mask keys of the new layout in the file</source>
        <translation>在文件中给出新布局的验收码和屏蔽码键</translation>
    </message>
    <message>
        <source>CanFrameType=%1 switches the halves to identifier bits 28 to 13, but the file leaves %2 as they were, written for the other layout</source>
        <translation>CanFrameType=%1 将两半切换为标识符第 28 至 13 位，但文件未改动 %2，它们是为另一种布局写的</translation>
    </message>
    <message>
        <source>CanFrameType=%1 switches the halves to 11-bit identifiers, but the file leaves %2 as they were, written for the other layout</source>
        <translation>CanFrameType=%1 将两半切换为 11 位标识符，但文件未改动 %2，它们是为另一种布局写的</translation>
    </message>
    <message>
        <source>%1 is wider than %2</source>
        <translation>%1 超出了%2</translation>
    </message>
    <message>
        <source>at most %1</source>
        <translation>最大 %1</translation>
    </message>
    <message>
        <source>%1 sets mask bits above %2</source>
        <translation>%1 设置了高于%2的屏蔽位</translation>
    </message>
    <message>
        <source>at most %1, or all bits set (%2)</source>
        <translation>最大 %1，或全部置位（%2）</translation>
    </message>
    <message>
        <source>%1 is outside its list (0 to %2)</source>
        <translation>%1 超出列表范围（0 到 %2）</translation>
    </message>
    <message>
        <source>0 to %1</source>
        <translation>0 到 %1</translation>
    </message>
    <message>
        <source>%1 does not fit its byte</source>
        <translation>%1 超出一个字节</translation>
    </message>
    <message>
        <source>0 to 255</source>
        <translation>0 到 255</translation>
    </message>
</context>
<context>
    <name>corvane::FileDialogs</name>
    <message>
        <source>Open configuration</source>
        <translation>打开配置</translation>
    </message>
    <message>
        <source>Save configuration as</source>
        <translation>配置另存为</translation>
    </message>
    <message>
        <source>Configuration files (*.ini)</source>
        <translation>配置文件 (*.ini)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
</context>
<context>
    <name>corvane::OpenFailureText</name>
    <message>
        <source>%1; %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1, PID %2</source>
        <translation>%1（PID %2）</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>另有 %1 个</translation>
    </message>
    <message>
        <source>%1: permission denied — add your user to the &apos;%2&apos; group (sudo usermod -aG %2 $USER) and log in again</source>
        <translation>%1：权限不足。请将您的用户加入“%2”组（sudo usermod -aG %2 $USER）并重新登录。</translation>
    </message>
    <message>
        <source>%1: permission denied — your account is in the &apos;%2&apos; group, but this login session began before that: log in again</source>
        <translation>%1：权限不足。您的帐户在本次登录之后才加入“%2”组：请重新登录。</translation>
    </message>
    <message>
        <source>%1: permission denied although you are in its group &apos;%2&apos; (%3)</source>
        <translation>%1：权限不足，尽管您已在其所属的“%2”组中。</translation>
    </message>
    <message>
        <source>%1: permission denied — only %2 may open it (%3); a udev rule can open it to a group such as &apos;dialout&apos;</source>
        <translation>%1：权限不足：只有 %2 可以打开它。可用 udev 规则将访问权限授予某个组（如 dialout）。</translation>
    </message>
    <message>
        <source>%1: permission denied</source>
        <translation>%1：权限不足。</translation>
    </message>
    <message>
        <source>%1 is busy: its lock file %2 is left over (it names no running program), but only its owner %3 may remove it; remove it with &apos;sudo rm %2&apos; and try again</source>
        <translation>%1 正被占用：其锁文件 %2 是遗留文件（其中记录的程序已不在运行），但只有其所有者 %3 可以删除它。请删除该文件（sudo rm %2）后重新连接。</translation>
    </message>
    <message>
        <source>%1 is busy: its lock file %2 (owner %3) cannot be read (%4); if no program uses the port, remove it with &apos;sudo rm %2&apos;</source>
        <translation>%1 正被占用：无法读取其锁文件 %2（所有者 %3）。如果没有程序在使用该串口，请删除该文件（sudo rm %2）。</translation>
    </message>
    <message>
        <source>%1 is busy: its lock file %2 cannot be read (%3); if no program uses the port, remove it with &apos;sudo rm %2&apos;</source>
        <translation>%1 正被占用：无法读取其锁文件 %2。如果没有程序在使用该串口，请删除该文件（sudo rm %2）。</translation>
    </message>
    <message>
        <source>%1 is busy: its lock file %2 names no program yet — another program may be taking the port this moment; try again in a few seconds (a lock file that names no program is taken as left over once it is %3 s old)</source>
        <translation>%1 正被占用：其锁文件 %2 尚未记录任何程序：可能有其他程序此刻正在占用该串口。请过几秒钟再试。</translation>
    </message>
    <message>
        <source>%1 is busy: it is marked for exclusive use (TIOCEXCL) and no program you can see has it open — another user&apos;s program may hold it, or a program killed while it held the port left the mark behind (a pseudo-terminal keeps it until the program that made the terminal ends: restart that program); &apos;sudo corvane-cli read --port %1&apos; names the holder, or takes a left-over mark back</source>
        <translation>%1 正被占用：它被标记为独占使用，但您能看到的程序中没有一个打开了它。可能是其他用户的程序占用着它，也可能是某个程序在占用串口时被强行终止而留下了该标记（伪终端会一直保留该标记，直到创建该终端的程序结束：请重新启动那个程序）。运行 sudo corvane-cli read --port %1 可显示占用者，或收回遗留的标记。</translation>
    </message>
    <message>
        <source>%1 is busy: another program has it open (%2, lock file %3)</source>
        <translation>%1 正被占用：%2已打开它（锁文件 %3）。</translation>
    </message>
    <message>
        <source>%1 is busy: another program has it open (%2)</source>
        <translation>%1 正被占用：%2已打开它。</translation>
    </message>
    <message>
        <source>%1 is busy: another program has it open (lock file %2)</source>
        <translation>%1 正被占用：另一个程序已打开它（锁文件 %2）。</translation>
    </message>
    <message>
        <source>%1 is busy: another program has it open</source>
        <translation>%1 正被占用：另一个程序已打开它。</translation>
    </message>
    <message>
        <source>a regular file</source>
        <translation>普通文件</translation>
    </message>
    <message>
        <source>a directory</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>not a device</source>
        <translation>非设备文件</translation>
    </message>
    <message>
        <source>ModemManager (PID %1) runs and may be probing this adapter: a udev rule with ENV{ID_MM_DEVICE_IGNORE}=&quot;1&quot; makes it leave it alone (&apos;corvane-cli ports&apos; shows the rule)</source>
        <translation>ModemManager 正在运行，可能正在探测此适配器：添加含 ENV{ID_MM_DEVICE_IGNORE}=&quot;1&quot; 的 udev 规则可使其不再访问该适配器（corvane-cli ports 会显示该规则）。</translation>
    </message>
    <message>
        <source>No port is selected: the ports are COM1 to COM8</source>
        <translation>未选择串口：可用串口为 COM1 至 COM8。</translation>
    </message>
    <message>
        <source>%1: names no port — the ports are COM1 to COM8</source>
        <translation>%1：不是任何串口的名称——可用串口为 COM1 至 COM8。</translation>
    </message>
    <message>
        <source>%1: %2 — no such device (is the adapter plugged in?)</source>
        <translation>%1：设备不存在。适配器是否已插好？</translation>
    </message>
    <message>
        <source>%1: %2 — no UART behind this port (the kernel makes ttyS0 to ttyS31 whether or not there is one)</source>
        <translation>%1：此名称后面没有串口硬件。</translation>
    </message>
    <message>
        <source>%1: %2 — the device does not answer (unplugged?)</source>
        <translation>%1 没有响应。适配器是否已插好？</translation>
    </message>
    <message>
        <source>%1: not a serial device but %2 — perhaps something wrote to it while no adapter was plugged in; remove it and plug the adapter in again</source>
        <translation>%1 不是串口设备，而是一个文件。请删除它并重新插入适配器。</translation>
    </message>
    <message>
        <source>%1: not a serial port (%2)</source>
        <translation>%1 不是串口设备。</translation>
    </message>
    <message>
        <source>%1: not a serial port but the terminal of whichever program opens it</source>
        <translation>%1 不是串口，而是打开它的程序自己的终端。</translation>
    </message>
    <message>
        <source>%1: the terminal %2 runs in, not a converter&apos;s serial port</source>
        <translation>%1 是本程序运行所在的终端，而不是转换器的串口。</translation>
    </message>
    <message>
        <source>%1: not a serial port but the pseudo-terminal multiplexer, which makes a new pseudo-terminal on every open — a simulator&apos;s port is the /dev/pts/N it prints</source>
        <translation>%1 不是串口：每次打开它都会新建一个伪终端。模拟器的串口是它打印出的 /dev/pts/N。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Close that program, then connect again.</source>
        <translation>请关闭该程序后重新连接。</translation>
    </message>
    <message>
        <source>Choose another COM port, or map it to your adapter with corvane-cli map.</source>
        <translation>请选择其他串口号，或用 corvane-cli map 将其映射到您的适配器。</translation>
    </message>
    <message>
        <source>Map the COM port to the converter&apos;s serial device.</source>
        <translation>请将该串口号映射到转换器的串口设备。</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1%2</translation>
    </message>
    <message>
        <source>The device model is not one of the list: choose TORVIK-A or TORVIK-B.</source>
        <translation>设备型号不在列表中：请选择 TORVIK-A 或 TORVIK-B。</translation>
    </message>
</context>
<context>
    <name>corvane::PortDeviceMenu</name>
    <message>
        <source>Use device</source>
        <translation>使用设备</translation>
    </message>
    <message>
        <source>No serial device is present</source>
        <translation>没有串口设备</translation>
    </message>
    <message>
        <source>Use the default device, %1</source>
        <translation>使用默认设备 %1</translation>
    </message>
    <message>
        <source>Use the default device, %1 (%2 overrides it with %3)</source>
        <translation>使用默认设备 %1（已被 %2 覆盖为 %3）</translation>
    </message>
    <message>
        <source>Cannot update %1.</source>
        <translation>无法更新 %1。</translation>
    </message>
    <message>
        <source>COM%1 is set by the environment variable CORVANE_COM%1, which takes precedence over the port map.</source>
        <translation>COM%1 由环境变量 CORVANE_COM%1 设定，它优先于端口映射。</translation>
    </message>
    <message>
        <source>No serial device is present.</source>
        <translation>没有串口设备。</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>Serial devices present: %1. COM%2 is set by the environment variable CORVANE_COM%2.</source>
        <translation>现有串口设备：%1。COM%2 由环境变量 CORVANE_COM%2 设定。</translation>
    </message>
    <message>
        <source>Serial devices present: %1. To point COM%2 at one, right-click the COM Port list and choose Use device.</source>
        <translation>现有串口设备：%1。要让 COM%2 指向其中之一，请右击“串口号”列表并选择“使用设备”。</translation>
    </message>
</context>
<context>
    <name>corvane::SettingsProblemText</name>
    <message>
        <source>The settings file %1 cannot be read: %2
The window starts with the factory values and leaves the file as it is; COM names do not use the port map in it.</source>
        <translation>无法读取设置文件 %1：%2
窗口以出厂值启动，不会改动该文件；COM 名称不使用其中的端口映射。</translation>
    </message>
    <message>
        <source>it is a %1, not a regular file</source>
        <translation>它是%1，不是普通文件</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>文件或目录不存在</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>The values could not be remembered: %1</source>
        <translation>未能记住这些值：%1</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made (%2)</source>
        <translation>无法创建文件夹 %1（%2）</translation>
    </message>
    <message>
        <source>another program keeps %1 locked</source>
        <translation>另一个程序锁定了 %1</translation>
    </message>
    <message>
        <source>%1 cannot be read (%2)</source>
        <translation>无法读取 %1（%2）</translation>
    </message>
    <message>
        <source>%1 cannot be written (%2)</source>
        <translation>无法写入 %1（%2）</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>FIFO</source>
        <translation>命名管道（FIFO）</translation>
    </message>
    <message>
        <source>character device</source>
        <translation>字符设备</translation>
    </message>
    <message>
        <source>block device</source>
        <translation>块设备</translation>
    </message>
    <message>
        <source>socket</source>
        <translation>套接字</translation>
    </message>
    <message>
        <source>special file</source>
        <translation>特殊文件</translation>
    </message>
</context>
<context>
    <name>corvane::PreWriteCheck</name>
    <message>
        <source>The converter cannot hold these values as the pages show them:</source>
        <translation>转换器无法按页面所示保存以下参数：</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>Write them anyway?</source>
        <translation>仍然写入吗？</translation>
    </message>
    <message>
        <source>&amp;Write anyway</source>
        <translation>仍然写入(&amp;W)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
