<?xml version="1.0" encoding="UTF-8"?>
<!-- Calibration targets as text: the number of targets on the first line,
     then one "x y z" line per target. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:strip-space elements="*"/>
  <xsl:variable name="nl" select="'&#10;'"/>

  <xsl:template match="/Root">
    <xsl:variable name="points" select="Document/ApplicationData/ReferencePoints/Point"/>
    <xsl:value-of select="concat(count($points), $nl)"/>
    <xsl:for-each select="$points">
      <xsl:value-of select="concat(X, ' ', Y, ' ', Z, $nl)"/>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
